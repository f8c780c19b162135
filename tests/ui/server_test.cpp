// The event server from the scrutineer's window: started with the toolbar button, an
// adjudicator's phone (Chromium at 390x844, tests/e2e/phone.py) crosses two heats and sends, the
// open grid shows the crosses at once, the panel shows the sheet received, and the saved file
// holds exactly them; the same for a final with places. Then the panel's decisions on a sheet
// held because the scrutineer had typed marks of his own.
// Before the toolkit, whose X headers define None.
#include "ui/entry/grid_layout.hpp"

#include "ui_fixture.hpp"

#include "server/access.hpp"
#include "server/event_server.hpp"
#include "tests/test_util.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

namespace qz::ui::testing {
namespace {

namespace fs = std::filesystem;

std::string onPath(const std::string& name) {
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    std::string dir;
    while (std::getline(path, dir, ':'))
        if (!dir.empty() && fs::exists(fs::path(dir) / name)) return (fs::path(dir) / name).string();
    return {};
}

using qz::test::readFile;

std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

class ServerWindowTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (IsSkipped()) return;
        dir = fs::temp_directory_path() / ("qz_server_ui_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "winter.ska").string();
        fs::copy_file(fs::path(QZ_SOURCE_DIR) / "tests/server/fixtures/marking.ska", file);
        server::AccessFile access = server::AccessFile::load(server::AccessFile::pathFor(file));
        for (const char* j : {"A", "B", "C"}) access.ensure(j);
        access.save();
        tokenA = access.tokenOf("A");
        Record gui = guiRecord(interp);
        gui.set("pref:server:port", 0);  // any free port
        gui.set("pref:names:rounds", 0);
        script("wm geometry " + gui.get("w:top") + " 1000x700+0+0; update");
        eval({"skating::gui:load", file});
    }
    void TearDown() override {
        if (interp) server::stopServer(interp);
        UiTest::TearDown();
        fs::remove_all(dir);
    }
    std::string notebook() { return guiRecord(interp).get("w:notebook"); }
    std::string notes(const std::string& f, const std::string& key) { return folderRecord(interp, f).get(key); }
    // The phone's scenario, while the window goes on answering.
    std::string phone(const std::string& scenario) {
        const std::string driver = onPath("chromedriver"), chromium = onPath("chromium");
        const char* shots = std::getenv("QZ_SCREENSHOTS");
        std::string cmd = "python3 " + std::string(QZ_SOURCE_DIR) + "/tests/e2e/phone.py " + driver + " " + chromium +
                          " " + server::eventServer(interp)->link(tokenA) + " " + scenario + " " +
                          (shots ? std::string(shots) : std::string()) + " 2>&1";
        auto done = std::async(std::launch::async, [cmd] { return run(cmd); });
        pumpUntil([&] { return done.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 12000);
        return done.get();
    }
    // The fill of the inner square of a couple (position in the grid) and adjudicator.
    std::string square(const std::string& canvas, int c, int j) {
        PrelimLayout l;  // the adjudicators' column without names (pref:names:rounds 0)
        l.couples = 12;
        l.judges = 3;
        l.perBlock = guiRecord(interp).getInt("v:nbPerRow");
        const int x = l.coupleLeft(c) + 15, y = l.rowTop(c, j) + 10;
        std::string fill;
        for (const std::string& item : tcl::splitList(eval({canvas, "find", "overlapping", x, y, x, y}))) {
            if (eval({canvas, "type", item}) != "rectangle") continue;
            // The cell, its inner square, then the keyboard frame (no fill): the square's is the last fill.
            const std::string f = eval({canvas, "itemcget", item, "-fill"});
            if (!f.empty()) fill = f;
        }
        return fill;
    }
    void shot(const std::string& window, const std::string& name) {
        const char* dir = std::getenv("QZ_SCREENSHOTS");
        if (!dir) return;
        script("update; after 300; update");
        const std::string id = eval({"winfo", "id", window});
        std::string cmd = "import -window " + id + " " + std::string(dir) + "/" + name + ".png";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    fs::path dir;
    std::string file, tokenA;
};

TEST_F(ServerWindowTest, aSheetSentFromAPhoneShowsInTheOpenGridAndIsSaved) {
    if (onPath("chromedriver").empty() || onPath("chromium").empty())
        GTEST_SKIP() << "Debian's chromium and chromium-driver are needed";
    eval({"skating::gui:select", 1, "folder1.semi"});
    eval({notebook(), "raise", "Waltz"});
    script("update");
    const std::string canvas = guiRecord(interp).get("w:canvas:folder1:semi:Waltz");
    ASSERT_FALSE(canvas.empty());
    EXPECT_EQ(square(canvas, 0, 0), "gray95");

    const std::string button = guiRecord(interp).get("w:tb") + ".server";
    clickButton(button);
    ASSERT_NE(server::eventServer(interp), nullptr) << (boxes.empty() ? "" : boxes.back().message);
    // The button shows the address the phones open (without "http://", to stay short).
    EXPECT_NE(eval({button, "cget", "-text"}).find(server::eventServer(interp)->base().substr(7)), std::string::npos);
    ASSERT_EQ(eval({"winfo", "exists", ".serverPanel"}), "1");

    const std::string seen = phone("prelim");
    ASSERT_NE(seen.find("\"tangoReceived\": \"Received"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\"fixed\": [\"22\"]"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\"count\": \"6 of 6 crosses\""), std::string::npos) << seen;
    EXPECT_NE(seen.find("\"lockedOn\": [\"11\", \"12\", \"13\", \"17\", \"18\"]"), std::string::npos) << seen;

    // The grid shows A's crosses at once, in the colour of a complete count.
    const std::string good = guiRecord(interp).get("color:choosengood");
    for (int c : {0, 1, 2, 6, 7}) EXPECT_EQ(square(canvas, c, 0), good) << "couple " << 11 + c;
    for (int c : {3, 4, 5, 8, 9, 10}) EXPECT_EQ(square(canvas, c, 0), "gray95") << "couple " << 11 + c;
    EXPECT_EQ(square(canvas, 0, 1), "gray95");  // B sent nothing
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");
    // The panel: A's Waltz and Tango received.
    script("update; after 100; update");
    EXPECT_NE(eval({".serverPanel.body.c0_0", "cget", "-text"}).find("received"), std::string::npos);
    EXPECT_NE(eval({".serverPanel.body.c0_1", "cget", "-text"}).find("received"), std::string::npos);
    EXPECT_EQ(eval({".serverPanel.body.c1_0", "cget", "-text"}), "waiting");
    script("wm geometry .serverPanel +0+730; update");
    shot(".top", "server_grid");
    shot(".serverPanel", "server_panel");

    script("event generate .top <Control-Key-s>; update");
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "0");
    const std::string saved = readFile(file);
    for (const char* line : {"notes:semi:11:Waltz {1 0 0}", "notes:semi:18:Waltz {1 0 0}",
                             "notes:semi:14:Waltz {0 0 0}", "notes:semi:22:Waltz {1 1 1}",
                             "notes:semi:14:Tango {1 0 0}", "notes:semi:11:Tango {0 0 0}"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;

    // A final: places 1 to 6 tapped in order.
    eval({"skating::gui:select", 1, "folder2.finale"});
    eval({notebook(), "raise", "Samba"});
    script("update");
    const std::string fin = phone("final");
    ASSERT_NE(fin.find("\"received\": \"Received"), std::string::npos) << fin;
    EXPECT_NE(fin.find("\"sendEnabledEarly\": false"), std::string::npos) << fin;
    EXPECT_EQ(notes("folder2", "notes:finale:33:Samba"), "1 0 0");
    EXPECT_EQ(notes("folder2", "notes:finale:32:Samba"), "6 0 0");
    shot(".top", "server_final");
    eval({"skating::gui:save", 1});
    const std::string saved2 = readFile(file);
    for (const char* line : {"notes:finale:31:Samba {3 0 0}", "notes:finale:34:Samba {2 0 0}",
                             "notes:finale:36:Samba {4 0 0}"})
        EXPECT_NE(saved2.find(line), std::string::npos) << line;
    // Stopped with the button; the journal is marked saved.
    clickButton(button);
    EXPECT_EQ(server::eventServer(interp), nullptr);
}

TEST_F(ServerWindowTest, aHeldSheetWaitsForTheScrutineersDecisionInThePanel) {
    eval({"skating::gui:select", 1, "folder1.semi"});
    eval({notebook(), "raise", "Waltz"});
    script("update");
    folderRecord(interp, "folder1").set("notes:semi:21:Waltz", "0 1 0");  // typed from B's paper
    clickButton(guiRecord(interp).get("w:tb") + ".server");
    ASSERT_NE(server::eventServer(interp), nullptr);
    server::SheetMarks marks;
    for (int c = 11; c <= 21; ++c) marks.emplace_back(std::to_string(c), c <= 15 ? 1 : 0);
    server::SheetDesk& desk = server::eventServer(interp)->desk();
    EXPECT_EQ(desk.receive("B", "10.0.0.2", "folder1", "semi", "Waltz", marks).state, server::SheetState::Held);
    script("update; after 100; update");
    EXPECT_NE(eval({".serverPanel.body.c1_0", "cget", "-text"}).find("held"), std::string::npos);
    // The scrutineer chooses B's Waltz and takes the sent sheet.
    eval({"event", "generate", ".serverPanel.body.c1_0", "<Button-1>"});
    script("update");
    clickButton(".serverPanel.buttons.take");
    EXPECT_EQ(notes("folder1", "notes:semi:21:Waltz"), "0 0 0");
    EXPECT_EQ(notes("folder1", "notes:semi:11:Waltz"), "0 1 0");
    script("update; after 100; update");
    EXPECT_NE(eval({".serverPanel.body.c1_0", "cget", "-text"}).find("received"), std::string::npos);
    // Reopened, B may send it again.
    clickButton(".serverPanel.buttons.reopen");
    EXPECT_EQ(desk.status("folder1", "semi", "Waltz", "B").state, server::SheetState::Waiting);
    // Revoking asks first (No is the default) and then withdraws the card.
    answers.push_back("yes");
    clickButton(".serverPanel.buttons.revoke");
    const std::string oldB = server::AccessFile::load(server::AccessFile::pathFor(file)).entries()[1].token;
    ASSERT_NE(desk.authenticate(oldB), nullptr);
    EXPECT_TRUE(desk.authenticate(oldB)->revoked);
}

// qz killed right after a phone was told "received": opening the event again writes the sheet
// back from the journal, says so, and leaves the event modified.
TEST_F(ServerWindowTest, openingTheEventAgainBringsBackTheSheetsReceivedAfterTheLastSave) {
    clickButton(guiRecord(interp).get("w:tb") + ".server");
    ASSERT_NE(server::eventServer(interp), nullptr);
    server::SheetMarks marks;
    for (int c = 11; c <= 21; ++c) marks.emplace_back(std::to_string(c), c >= 17 ? 1 : 0);
    ASSERT_EQ(server::eventServer(interp)->desk().receive("C", "10.0.0.3", "folder1", "semi", "Tango", marks).state,
              server::SheetState::Received);
    // Nothing saved; the program ends without saving (as after kill -9, the file is the old one).
    EXPECT_EQ(readFile(file).find("notes:semi:17:Tango"), std::string::npos);
    server::stopServer(interp);
    eval({"skating::gui:new", 0});
    boxes.clear();
    eval({"skating::gui:load", file});
    EXPECT_EQ(notes("folder1", "notes:semi:17:Tango"), "0 0 1");
    EXPECT_EQ(notes("folder1", "notes:semi:16:Tango"), "0 0 0");
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().message.find("after the last save, written again from the journal: 1."), std::string::npos)
        << boxes.back().message;
}

// Saved under another name while the server runs: the cards keep working and the sheets are
// journalled beside the new file.
TEST_F(ServerWindowTest, theServerFollowsTheEventSavedUnderAnotherName) {
    clickButton(guiRecord(interp).get("w:tb") + ".server");
    ASSERT_NE(server::eventServer(interp), nullptr);
    const std::string renamed = (dir / "renamed.ska").string();
    fileAnswers.push_back(renamed);
    eval({"skating::gui:save", 0});
    pumpUntil([&] {
        server::EventServer* s = server::eventServer(interp);
        return s && s->desk().eventFile() == renamed;
    });
    ASSERT_EQ(guiRecord(interp).get("v:filename"), renamed);
    ASSERT_NE(server::eventServer(interp), nullptr);
    server::SheetDesk& desk = server::eventServer(interp)->desk();
    EXPECT_EQ(desk.eventFile(), renamed);
    ASSERT_NE(desk.authenticate(tokenA), nullptr);
    EXPECT_FALSE(desk.authenticate(tokenA)->revoked);
    server::SheetMarks marks;
    for (int c = 11; c <= 21; ++c) marks.emplace_back(std::to_string(c), c <= 15 ? 1 : 0);
    EXPECT_EQ(desk.receive("A", "10.0.0.4", "folder1", "semi", "Waltz", marks).state, server::SheetState::Received);
    EXPECT_NE(readFile((dir / "renamed.journal").string()).find("\"accepted\""), std::string::npos);
    EXPECT_EQ(readFile((dir / "winter.journal").string()).find("\"accepted\""), std::string::npos);
    // The first name is free again, the new one taken.
    EXPECT_FALSE(fs::exists(dir / "winter.lock"));
    EXPECT_TRUE(fs::exists(dir / "renamed.lock"));
}

TEST_F(ServerWindowTest, aSecondProgramIsRefusedTheEventAndAnUnsavedEventCannotServe) {
    const std::string lock = server::lockPathFor(file);
    // qzcli serve on the file qz has open is refused with the message.
    const std::string out = run(std::string(QZ_BINARY_DIR) + "/host/qzcli serve " + file + " --port 0 2>&1");
    EXPECT_NE(out.find("another program"), std::string::npos) << out;
    eval({"skating::gui:new", 0});
    clickButton(guiRecord(interp).get("w:tb") + ".server");
    EXPECT_EQ(server::eventServer(interp), nullptr);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().message.find("Save the event first"), std::string::npos);
}

// The pictures of docs/screenshots that no other test takes: QZ_SCREENSHOTS=docs/screenshots
// build/tests/test_ui --gtest_filter=ServerWindowTest.screenshots (under Xvfb).
TEST_F(ServerWindowTest, screenshots) {
    if (!std::getenv("QZ_SCREENSHOTS")) GTEST_SKIP() << "QZ_SCREENSHOTS names no folder";
    eval({"skating::gui:select", 1, "folder1.semi"});
    script("update");
    folderRecord(interp, "folder1").set("notes:semi:21:Waltz", "0 1 0");
    clickButton(guiRecord(interp).get("w:tb") + ".server");
    server::SheetDesk& desk = server::eventServer(interp)->desk();
    server::SheetMarks marks;
    for (int c = 11; c <= 21; ++c) marks.emplace_back(std::to_string(c), c <= 15 ? 1 : 0);
    desk.touch("A", "192.168.1.31");
    desk.receive("A", "192.168.1.31", "folder1", "semi", "Waltz", marks);
    desk.touch("B", "192.168.1.32");
    desk.receive("B", "192.168.1.32", "folder1", "semi", "Waltz", marks);
    desk.touch("C", "192.168.1.33");
    script("update; after 100; update");
    eval({"event", "generate", ".serverPanel.body.c1_0", "<Button-1>"});
    shot(".serverPanel", "server_panel_held");
    guiRecord(interp).set("pref:server:port", 8080);
    eval({"skating::gui:options", "server"});
    shot(".options", "options_server");
    tk::destroy(interp, ".options");
    // The print dialog's Global tab with the access cards chosen.
    eval({"skating::gui:select", 1, "folder1"});
    eval({"skating::gui:print:fromToolbar"});
    ASSERT_EQ(eval({"winfo", "exists", ".print"}), "1");
    eval({".print.nb", "raise", "global"});
    guiRecord(interp).set("pref:print:what", "access");
    shot(".print", "print_dialog_access");
}

}  // namespace
}  // namespace qz::ui::testing
