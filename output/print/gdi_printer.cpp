/*
 * Draws a print job through the Windows printing interface; the colour, wrapping and anchor
 * arithmetic stands apart from the system calls and compiles without Windows. Choosing a printer
 * yields the device context. Then come the job start, for each page its start, size, drawing calls
 * and end, and finally the job end and close. These steps share the context and the flags for an
 * open page and document. Coordinates become whole logical units, which the mapping set with the
 * page size carries to the sheet. A job or page step that the printer refuses throws.
 */
#include "output/print/gdi_printer.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#ifdef _WIN32
#include "platform/platform.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commdlg.h>
#include <winspool.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#endif

namespace qz::print {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Tries the # form, then gray with a percentage, then the table of names. The outputs are written
// only on success, so the caller's values survive a name that is not known.
bool colourComponents(const std::string& name, int& red, int& green, int& blue) {
    if (!name.empty() && name[0] == '#') {
        const std::string digits = name.substr(1);
        if (digits.empty() || digits.size() % 3 != 0 || digits.size() > 12) return false;
        const std::size_t n = digits.size() / 3;
        int parts[3];
        for (int p = 0; p < 3; ++p) {
            // The most significant two digits of each part (one digit counts twice: #f80).
            int hi = hexDigit(digits[p * n]);
            int lo = n > 1 ? hexDigit(digits[p * n + 1]) : hi;
            for (std::size_t i = 0; i < n; ++i)
                if (hexDigit(digits[p * n + i]) < 0) return false;
            // For #f80 the parts are 15 * 16 + 15 = 255, 8 * 16 + 8 = 136 and 0. With four digits
            // a part, the last two are checked but do not count.
            parts[p] = hi * 16 + lo;
        }
        red = parts[0], green = parts[1], blue = parts[2];
        return true;
    }
    // Blanks and case are ignored, so Light Gray finds lightgray.
    std::string lower;
    for (char c : name)
        if (c != ' ') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Plain gray has no number and is left to the table. After the prefix only one to three digits
    // up to 100 are accepted; 80 gives 204 for each colour.
    if ((lower.rfind("gray", 0) == 0 || lower.rfind("grey", 0) == 0) && lower.size() > 4) {
        const std::string digits = lower.substr(4);
        if (digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        int percent = std::atoi(digits.c_str());
        if (percent > 100) return false;
        red = green = blue = static_cast<int>(std::lround(percent * 2.55));
        return true;
    }
    struct Named {
        const char* name;
        int r, g, b;
    };
    static const Named names[] = {{"black", 0, 0, 0},          {"white", 255, 255, 255},    {"red", 255, 0, 0},
                                  {"green", 0, 255, 0},        {"blue", 0, 0, 255},         {"yellow", 255, 255, 0},
                                  {"orange", 255, 165, 0},     {"gray", 190, 190, 190},     {"grey", 190, 190, 190},
                                  {"lightgray", 211, 211, 211}, {"lightgrey", 211, 211, 211}, {"darkgray", 169, 169, 169},
                                  {"darkgrey", 169, 169, 169}};
    for (const Named& n : names)
        if (lower == n.name) {
            red = n.r, green = n.g, blue = n.b;
            return true;
        }
    return false;
}

// The text is cut at line breaks first and each piece is wrapped on its own, so an empty text
// gives one empty line and a closing line break gives an empty last line.
std::vector<std::string> wrapLines(const std::string& text, double wrapWidth,
                                   const std::function<double(const std::string&)>& width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (wrapWidth <= 0) {
            lines.push_back(paragraph);
        } else {
            // Words are added while the line stays within the width.
            std::string current;
            std::size_t i = 0;
            bool any = false;
            while (i <= paragraph.size()) {
                std::size_t blank = paragraph.find(' ', i);
                std::string word = paragraph.substr(i, blank == std::string::npos ? std::string::npos : blank - i);
                // any tells a line without words from one that holds an empty word, so leading
                // blanks are kept.
                std::string candidate = any ? current + " " + word : word;
                // The first word is taken without measuring, so a word that is too wide stands
                // alone. With one unit per character and a width of 5, "aa bb cc" gives "aa bb"
                // and "cc".
                if (any && width(candidate) > wrapWidth) {
                    lines.push_back(current);
                    current = word;
                } else {
                    current = candidate;
                }
                any = true;
                if (blank == std::string::npos) break;
                i = blank + 1;
            }
            lines.push_back(current);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

void anchorOrigin(const std::string& anchor, double x, double y, double width, double height, double& left,
                  double& top) {
    // Horizontal: the anchor's point is the left edge (w), the right edge (e) or the middle.
    const bool west = anchor == "w" || anchor == "nw" || anchor == "sw";
    const bool east = anchor == "e" || anchor == "ne" || anchor == "se";
    const bool north = anchor == "n" || anchor == "nw" || anchor == "ne";
    const bool south = anchor == "s" || anchor == "sw" || anchor == "se";
    // Anchors not listed above, such as center, fall to the middle in both directions. A block 40
    // wide and 10 high at (100, 50) starts at (60, 50) for ne and at (80, 45) for center.
    left = west ? x : east ? x - width : x - width / 2;
    top = north ? y : south ? y - height : y - height / 2;
}

#ifdef _WIN32

namespace {

// Logical units per page unit: coordinates of the page are fractions of a unit, the device
// context's are whole numbers.
constexpr double kScale = 20.0;

int logical(double v) { return static_cast<int>(std::lround(v * kScale)); }

// An unknown colour name prints black instead of failing the job.
COLORREF colourOf(const std::string& name) {
    int r = 0, g = 0, b = 0;
    if (!colourComponents(name, r, g, b)) r = g = b = 0;
    return RGB(r, g, b);
}

std::string handleText(HDC dc) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(dc)));
    return buffer;
}

// A step of the job that the printer refused, with the system's error code.
[[noreturn]] void refused(const std::string& what) {
    throw std::runtime_error("the printer did not " + what + " (error " + std::to_string(GetLastError()) + ")");
}

// A pen of the given width in page units, with square ends as the page shows them.
HPEN makePen(const std::string& colour, double width) {
    LOGBRUSH brush{};
    brush.lbStyle = BS_SOLID;
    brush.lbColor = colourOf(colour);
    // A geometric pen has its width in logical units and so scales with the page. The width is at
    // least one logical unit, a twentieth of a page unit, even when zero is asked for.
    DWORD w = static_cast<DWORD>(std::max(1, logical(width)));
    return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, w, &brush, 0, nullptr);
}

// A job's printer, device context and paper settings.
struct GdiJob {
    HWND owner = nullptr;
    bool dialog = true;
    std::wstring printerName;  // without a dialog; empty = the default printer
    std::wstring output;       // a file receiving the job instead of the printer
    HDC dc = nullptr;
    std::vector<unsigned char> devmode;  // DEVMODEW and the driver's extra bytes
    std::string device;
    bool inDocument = false;
    bool inPage = false;

    void keepDevmode(const DEVMODEW* mode) {
        if (!mode) return;
        // The driver's private bytes follow the structure, so both sizes are copied; a plain copy
        // of DEVMODEW would lose them.
        const std::size_t size = mode->dmSize + mode->dmDriverExtra;
        devmode.assign(reinterpret_cast<const unsigned char*>(mode), reinterpret_cast<const unsigned char*>(mode) + size);
    }
    // The pointer leads into devmode and holds only until the next keepDevmode; null means that no
    // printer settings were obtained.
    DEVMODEW* mode() { return devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data()); }
};

// The device: a printer device context of the system and the job on it.
class GdiPrinter final : public PrinterDevice {
public:
    GdiPrinter(HWND owner, bool dialog, std::wstring printerName, std::wstring output) {
        job_.owner = owner;
        job_.dialog = dialog;
        job_.printerName = std::move(printerName);
        job_.output = std::move(output);
    }
    // The object owns a device context that its destructor deletes, so a copy would delete it
    // twice.
    GdiPrinter(const GdiPrinter&) = delete;
    GdiPrinter& operator=(const GdiPrinter&) = delete;
    ~GdiPrinter() override {
        // A document still open here was not finished by jobEnd, so it is aborted. The page is
        // closed first and the context deleted last, because both calls need it. After close
        // nothing is left to do.
        if (job_.inPage) EndPage(job_.dc);
        if (job_.inDocument) AbortDoc(job_.dc);
        if (job_.dc) DeleteDC(job_.dc);
    }

    // Gives the device context as text and a flag, which is 0 only when the dialog is cancelled.
    // "0x0" with 1 means that no printer could be reached.
    std::pair<std::string, int> dialogSelect() override {
        GdiJob& s = job_;
        if (s.dialog) {
            PRINTDLGW pd{};
            pd.lStructSize = sizeof pd;
            pd.hwndOwner = s.owner;
            // The range is the program's own. The dialog chooses the printer, its settings and the
            // copies the driver makes of the job (on top of the preview's): without the last flag
            // the number typed there would be returned to the program and lost.
            pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE |
                       PD_USEDEVMODECOPIESANDCOLLATE;
            pd.nCopies = 1;
            if (!PrintDlgW(&pd)) {
                // Cancelled, or no printer at all (then the program says it cannot reach one).
                if (CommDlgExtendedError() == 0) return {"", 0};
                return {"0x0", 1};
            }
            s.dc = pd.hDC;
            if (pd.hDevMode) {
                // The settings are copied out because the dialog leaves its memory blocks to the
                // caller, who frees them right after.
                s.keepDevmode(static_cast<DEVMODEW*>(GlobalLock(pd.hDevMode)));
                GlobalUnlock(pd.hDevMode);
                GlobalFree(pd.hDevMode);
            }
            if (pd.hDevNames) {
                auto* names = static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames));
                // The offset counts characters, not bytes, from the start of the structure, hence
                // the cast before the addition.
                if (names) s.device = platform::narrow(reinterpret_cast<const wchar_t*>(names) + names->wDeviceOffset);
                GlobalUnlock(pd.hDevNames);
                GlobalFree(pd.hDevNames);
            }
            return {s.dc ? handleText(s.dc) : "0x0", 1};
        }

        std::wstring name = s.printerName;
        if (name.empty()) {
            DWORD size = 0;
            // The first call only asks for the length, terminator included; 0 means that there is
            // no default printer.
            GetDefaultPrinterW(nullptr, &size);
            if (size == 0) return {"0x0", 1};
            std::wstring buffer(size, L'\0');
            if (!GetDefaultPrinterW(buffer.data(), &size)) return {"0x0", 1};
            name.assign(buffer.c_str());
        }
        HANDLE printer = nullptr;
        if (OpenPrinterW(name.data(), &printer, nullptr)) {
            // With mode 0 the call returns the bytes needed, the driver's own part included, and
            // the second call fills them. If the printer cannot be opened, devmode stays empty and
            // the context is made with the driver's defaults.
            LONG size = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
            if (size > 0) {
                std::vector<unsigned char> buffer(static_cast<std::size_t>(size));
                auto* mode = reinterpret_cast<DEVMODEW*>(buffer.data());
                if (DocumentPropertiesW(nullptr, printer, name.data(), mode, nullptr, DM_OUT_BUFFER) == IDOK)
                    s.keepDevmode(mode);
            }
            ClosePrinter(printer);
        }
        s.dc = CreateDCW(L"WINSPOOL", name.c_str(), nullptr, s.mode());
        s.device = platform::narrow(name);
        return {s.dc ? handleText(s.dc) : "0x0", 1};
    }

    void close() override {
        GdiJob& s = job_;
        if (s.dc) DeleteDC(s.dc);
        // Clearing the handle and both flags leaves the destructor nothing to end or delete.
        s.dc = nullptr;
        s.inDocument = s.inPage = false;
    }

    void jobStart(const std::string& name) override {
        GdiJob& s = job_;
        std::wstring document = platform::widen(name);
        DOCINFOW info{};
        info.cbSize = sizeof info;
        info.lpszDocName = document.c_str();
        info.lpszOutput = s.output.empty() ? nullptr : s.output.c_str();
        if (StartDocW(s.dc, &info) <= 0)
            refused("accept the job");
        // Set only after success, so the destructor does not abort a job that never began.
        s.inDocument = true;
    }

    std::vector<std::pair<std::string, std::string>> attr() override {
        GdiJob& s = job_;
        std::vector<std::pair<std::string, std::string>> out{{"device", s.device}};
        if (s.dc) {
            out.emplace_back("resolution", std::to_string(GetDeviceCaps(s.dc, LOGPIXELSX)) + " " +
                                               std::to_string(GetDeviceCaps(s.dc, LOGPIXELSY)));
        }
        return out;
    }

    void pageStart(const std::string& orientation) override {
        GdiJob& s = job_;
        // The paper's orientation is set for each page before it starts.
        if (DEVMODEW* mode = s.mode()) {
            mode->dmFields |= DM_ORIENTATION;
            mode->dmOrientation = orientation == "-landscape" ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
            // The context may be reset only between pages, so this has to precede StartPage.
            ResetDCW(s.dc, mode);
        }
        if (StartPage(s.dc) <= 0)
            refused("accept a page");
        s.inPage = true;
        // Without this, text would paint a background box over lines and fills already on the
        // page.
        SetBkMode(s.dc, TRANSPARENT);
        SetTextColor(s.dc, RGB(0, 0, 0));
    }

    // Has to follow pageStart, because the sheet's measures change with the orientation set there.
    void pageSize(double width, double height) override {
        HDC dc = job_.dc;
        // Logical 0..width x 0..height cover the whole sheet, the margins the printer cannot reach
        // included: the printable area starts at the physical offset.
        int sheetWidth = GetDeviceCaps(dc, PHYSICALWIDTH), sheetHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
        int offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX), offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
        // A device that reports no physical sheet is mapped by its printable area, with no offset.
        if (sheetWidth <= 0 || sheetHeight <= 0) {
            sheetWidth = GetDeviceCaps(dc, HORZRES);
            sheetHeight = GetDeviceCaps(dc, VERTRES);
            offsetX = offsetY = 0;
        }
        // The extents take effect only in a mode that allows them, so the mode comes first. For a
        // page 724 units wide on a sheet of 4960 dots with an offset of 100, the middle, 7240
        // logical units, lands on dot 7240 * 4960 / 14480 - 100 = 2380.
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, logical(width), logical(height), nullptr);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetViewportExtEx(dc, sheetWidth, sheetHeight, nullptr);
        SetViewportOrgEx(dc, -offsetX, -offsetY, nullptr);
    }

    void line(const std::string&, const std::vector<double>& coords, const std::string& fill, double width) override {
        HDC dc = job_.dc;
        if (coords.size() < 4) return;
        std::vector<POINT> points;
        for (std::size_t i = 0; i + 1 < coords.size(); i += 2)
            points.push_back({logical(coords[i]), logical(coords[i + 1])});
        HPEN pen = makePen(fill.empty() ? "black" : fill, width);
        HGDIOBJ old = SelectObject(dc, pen);
        Polyline(dc, points.data(), static_cast<int>(points.size()));
        // The old pen goes back first, since an object still selected must not be deleted.
        SelectObject(dc, old);
        DeleteObject(pen);
    }

    void rectangle(const std::string&, double x1, double y1, double x2, double y2, double width,
                   const std::string& fill, const std::string& outline) override {
        HDC dc = job_.dc;
        HPEN pen = outline.empty() ? nullptr : makePen(outline, width);
        HBRUSH brush = fill.empty() ? nullptr : CreateSolidBrush(colourOf(fill));
        // An empty outline or fill selects the system's null object, which draws nothing and is
        // not deleted afterwards.
        HGDIOBJ oldPen = SelectObject(dc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
        HGDIOBJ oldBrush = SelectObject(dc, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
        Rectangle(dc, logical(std::min(x1, x2)), logical(std::min(y1, y2)), logical(std::max(x1, x2)),
                  logical(std::max(y1, y2)));
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        if (pen) DeleteObject(pen);
        if (brush) DeleteObject(brush);
    }

    void text(const std::string&, double x, double y, const std::string& text, const std::vector<std::string>& font,
              const std::string& anchor, double wrapWidth) override {
        HDC dc = job_.dc;
        // Family, size (points, or minus page units) and weight or slant.
        LOGFONTW spec{};
        double size = font.size() > 1 ? std::atof(font[1].c_str()) : 12;
        double units = size < 0 ? -size : size * kUnitsPerPoint;
        // A negative height asks for the em height instead of the cell height: 12 points are 16
        // page units and give -320.
        spec.lfHeight = -std::max(1, logical(units));
        const std::string style = font.size() > 2 ? font[2] : "normal";
        spec.lfWeight = style.find("bold") != std::string::npos ? FW_BOLD : FW_NORMAL;
        spec.lfItalic = style.find("italic") != std::string::npos ? TRUE : FALSE;
        spec.lfCharSet = DEFAULT_CHARSET;
        spec.lfOutPrecision = OUT_TT_PRECIS;
        spec.lfQuality = PROOF_QUALITY;
        std::wstring family = platform::widen(font.empty() ? std::string("Helvetica") : font[0]);
        // Cut to one less than the field holds; spec starts zeroed, so the name keeps its
        // terminator.
        family.resize(std::min<std::size_t>(family.size(), LF_FACESIZE - 1));
        std::copy(family.begin(), family.end(), spec.lfFaceName);
        HFONT handle = CreateFontIndirectW(&spec);
        HGDIOBJ old = SelectObject(dc, handle);

        // Measures with the font selected above, so that has to happen first. The result is in
        // logical units, which is why the wrap width is scaled too.
        auto measure = [dc](const std::string& piece) {
            std::wstring wide = platform::widen(piece);
            SIZE extent{};
            GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
            return static_cast<double>(extent.cx);
        };
        std::vector<std::string> lines = wrapLines(text, wrapWidth > 0 ? wrapWidth * kScale : 0, measure);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        double blockWidth = 0;
        for (const std::string& l : lines) blockWidth = std::max(blockWidth, measure(l));
        const double lineHeight = metrics.tmHeight;
        double left = 0, top = 0;
        // The block is as wide as its widest line and as high as all lines together. The anchor
        // places the block as a whole, and the lines are left-aligned inside it.
        anchorOrigin(anchor, x * kScale, y * kScale, blockWidth, lineHeight * static_cast<double>(lines.size()), left,
                     top);
        SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        SetBkMode(dc, TRANSPARENT);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::wstring wide = platform::widen(lines[i]);
            TextOutW(dc, static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top + lineHeight * i)),
                     wide.c_str(), static_cast<int>(wide.size()));
        }
        SelectObject(dc, old);
        DeleteObject(handle);
    }

    void pageEnd() override {
        GdiJob& s = job_;
        // Cleared before the call, so that after a refusal the destructor does not end the page a
        // second time; jobEnd does the same with its flag.
        s.inPage = false;
        if (EndPage(s.dc) <= 0)
            refused("take the page");
    }

    void jobEnd() override {
        GdiJob& s = job_;
        s.inDocument = false;
        if (EndDoc(s.dc) <= 0)
            refused("finish the job");
    }

private:
    GdiJob job_;
};

}  // namespace

// The window comes as an untyped pointer, which keeps Windows types out of the header; a null one
// gives a dialog without an owner.
std::unique_ptr<PrinterDevice> gdiPrinterWithDialog(void* ownerWindow) {
    return std::make_unique<GdiPrinter>(static_cast<HWND>(ownerWindow), true, std::wstring(), std::wstring());
}

std::unique_ptr<PrinterDevice> gdiPrinter(const std::string& printerName, const std::string& outputFile) {
    return std::make_unique<GdiPrinter>(nullptr, false, platform::widen(printerName), platform::widen(outputFile));
}

#endif

}  // namespace qz::print
