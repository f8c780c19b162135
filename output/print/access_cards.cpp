/*
 * Prints one card per judge with a personal link to the event server, as text, as a QR code and as
 * a short code. printAccessCards first checks that the event exists on disk, then loads its access
 * file, issues the tokens that are needed and saves them before it draws. Each link joins
 * accessBase, "/j/" and the judge's token; qrModules turns it into a grid that drawQr paints as
 * rectangles.
 */
#include "output/print/access_cards.hpp"

#include "model/identifiers.hpp"
#include "model/preference.hpp"
#include "model/record.hpp"
#include "platform/platform.hpp"
#include "server/access.hpp"
#include "server/event_server.hpp"

#include <qrencode.h>

#include <stdexcept>

namespace qz::print {

std::string accessBase(Tcl_Interp* interp) {
    // A running server knows its own address, so the preferences count only when there is none.
    if (server::EventServer* s = server::eventServer(interp)) return s->base();
    return "http://" + preference(interp, "pref:server:address") + ":" + preference(interp, "pref:server:port");
}

std::vector<std::vector<bool>> qrModules(const std::string& text) {
    std::vector<std::vector<bool>> out;
    // Version 0 lets the library pick the smallest symbol that holds the text. It returns null on
    // failure, which becomes an empty grid.
    QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
    if (!code) return out;
    const int n = code->width;
    out.assign(static_cast<std::size_t>(n), std::vector<bool>(static_cast<std::size_t>(n), false));
    // The library stores one byte per module, row after row, and only the lowest bit tells dark
    // from light.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) out[y][x] = (code->data[y * n + x] & 1) != 0;
    QRcode_free(code);
    return out;
}

namespace {

// The modules as black rectangles, one per run of dark modules in a row.
void drawQr(Page& page, const std::vector<std::vector<bool>>& m, double x, double y, double size) {
    const double cell = size / static_cast<double>(m.size());
    for (std::size_t r = 0; r < m.size(); ++r) {
        std::size_t c = 0;
        while (c < m[r].size()) {
            if (!m[r][c]) {
                ++c;
                continue;
            }
            std::size_t end = c;
            while (end < m[r].size() && m[r][end]) ++end;
            // end is one past the last dark module, so a run from 0 to 6 becomes a single
            // rectangle seven cells wide.
            page.rectangle(x + c * cell, y + r * cell, x + end * cell, y + (r + 1) * cell, "black", "", 0, {"qr"});
            c = end;
        }
    }
}

}  // namespace

void printAccessCards(Composer& c) {
    Tcl_Interp* interp = c.interp();
    c.setFolder({});
    Cursor at = c.newPage({}, Orientation::Portrait, HeaderMode::Header, c.text("prt:access"));
    const Layout& L = c.layout();
    const std::string event = guiRecord(interp).get("v:filename");
    if (event.empty() || event == msg(interp, "noName") || !platform::exists(event)) {
        c.drawText(*at.page, L.l, at.y + 20, msg(interp, "server:saveFirst"), "print:normal", Anchor::NW, {}, L.r - L.l);
        return;
    }
    server::AccessFile access = server::AccessFile::load(server::AccessFile::pathFor(event));
    std::vector<std::string> judges = eventRecord(interp).getList("judges");
    bool issued = false;
    // ensure stands left of the || so that it runs for each judge; the other way round, the calls
    // would stop after the first new token.
    for (const std::string& j : judges) issued = access.ensure(j) || issued;
    if (issued) access.save();

    const std::string base = accessBase(interp);
    // A loopback address leads any other device back to itself, so a notice is printed above the
    // cards, which are still drawn.
    if (base.find("//127.") != std::string::npos || base.find("//localhost") != std::string::npos) {
        c.drawText(*at.page, L.l, at.y, c.text("prt:access:noServer"), "print:normal:italic", Anchor::NW, {}, L.r - L.l);
        at.y += 2.2 * c.lineSpacing("print:normal");
    }
    const double w = (L.r - L.l) / 2, h = 200, gap = 10;
    int slot = 0;
    for (const std::string& judge : judges) {
        // at.y moves only after a right-hand card, so a page break cannot split a pair. Resetting
        // slot starts the new page on the left.
        if (at.y + h > L.max) {
            at = c.newPage({}, Orientation::Portrait, HeaderMode::Header, c.text("prt:access"));
            slot = 0;
        }
        const double x = L.l + (slot % 2) * w, y = at.y;
        Page& page = *at.page;
        page.rectangle(x + 2, y + 2, x + w - 2, y + h - gap, "", "gray60", 1, {"card"});
        const std::string token = access.tokenOf(judge);
        const std::string link = base + "/j/" + token;
        const double qr = 112;
        drawQr(page, qrModules(link), x + w - qr - 14, y + 12, qr);
        c.drawText(page, x + 14, y + 10, judge, "Helvetica 40 bold", Anchor::NW, {"letter"});
        c.textInBox(page, eventRecord(interp).get(id::nameKey(judge)), x + 9, x + w - qr - 20, y + 84, "print:bold");
        c.drawText(page, x + 14, y + 130, c.text("prt:access:code"), "Helvetica 8", Anchor::NW);
        c.drawText(page, x + 14, y + 150, server::shortCode(token), "Courier 11 bold", Anchor::W, {"code"});
        c.textInBox(page, link, x + 9, x + w - 9, y + 167, "Helvetica 7", "left", true, {"link"});
        c.drawText(page, x + 14, y + 175, c.text("prt:access:help"), "Helvetica 7", Anchor::NW, {}, w - 28);
        if (++slot % 2 == 0) at.y += h;
    }
}

}  // namespace qz::print
