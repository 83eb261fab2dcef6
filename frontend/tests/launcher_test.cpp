// The launcher as a user runs it: the built executables with key scripts, in a fresh
// working directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/png.h"
#include "frontend/script_source.h"

namespace {

namespace fs = std::filesystem;

// exit_code stays -1 if the fork fails or a signal ends the program, so a crash never looks like
// one of the expected codes.
struct RunResult {
    int exit_code = -1;
    std::string out, err;
};

// A file that cannot be opened reads as empty text, so a test that compares two files must first
// make sure that they exist.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream s;
    s << file.rdbuf();
    return s.str();
}

// Gives each test a directory of its own, in which the launched program runs. Only the child
// process changes directory; the test itself reaches the files through dir_.
class LauncherTest : public ::testing::Test {
  protected:
    // Process number and test name keep tests that run at the same time apart. Removing the
    // directory first clears what an earlier process with the same number may have left, which
    // would spoil the file counts.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("orx_launcher_" + std::to_string(getpid()) + "_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void WriteScript(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    // Runs the executable with args in the test's directory, stdin from stdin_text.
    RunResult Run(const std::string& executable, const std::vector<std::string>& args,
                  const std::string& stdin_text = "", const std::vector<std::string>& unset_env = {}) const {
        // The leading dots hide these three from FileCount. Files rather than pipes let the parent
        // simply wait: neither a script of over 4 MiB nor long output can fill a pipe and stall
        // both sides.
        const fs::path in = dir_ / ".stdin", out = dir_ / ".stdout", err = dir_ / ".stderr";
        std::ofstream(in, std::ios::binary) << stdin_text;
        const pid_t pid = fork();
        // The child may leave only through execv or _exit. A return or a plain exit would run the
        // test program's own code a second time and could write its buffered output twice.
        if (pid == 0) {
            // 126 stands for a failed preparation and 127 for a failed execv. No test expects
            // either, so such a failure shows up as a wrong exit code.
            if (chdir(dir_.c_str()) != 0) _exit(126);
            // Done after the fork, so the variables vanish for the launched program only and later
            // tests still have them.
            for (const std::string& name : unset_env) unsetenv(name.c_str());
            const int fd_in = open(in.c_str(), O_RDONLY);
            const int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd_in < 0 || fd_out < 0 || fd_err < 0) _exit(126);
            dup2(fd_in, 0), dup2(fd_out, 1), dup2(fd_err, 2);
            // The pointers lead into executable and args, which outlive the call, and execv needs
            // the null pointer at the end. It does not write to the strings, so casting const away
            // is harmless.
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(executable.c_str()));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(executable.c_str(), argv.data());
            _exit(127);
        }
        RunResult result;
        int status = 0;
        // The output is read only after the child has ended, so it is complete by then.
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.exit_code = WEXITSTATUS(status);
        result.out = ReadText(out);
        result.err = ReadText(err);
        fs::remove(in), fs::remove(out), fs::remove(err);
        return result;
    }
    RunResult RunDemo(const std::vector<std::string>& args, const std::string& stdin_text = "") const {
        return Run(ORX_DEMO_EXECUTABLE, args, stdin_text);
    }
    bool Exists(const std::string& file) const { return fs::exists(dir_ / file); }
    // Counts entries directly in the directory, subdirectories as one each, without those whose
    // names begin with a dot. Each comparison adds 0 or 1.
    std::size_t FileCount() const {
        std::size_t n = 0;
        for (const auto& entry : fs::directory_iterator(dir_))
            n += entry.path().filename().string()[0] != '.';
        return n;
    }

    fs::path dir_;
};

TEST_F(LauncherTest, ScriptRunsTheProgramAndWritesItsSnapshots) {
    // The line breaks type nothing, so the program gets just two keys: Enter, which leads to the
    // graphics screen, and Esc, which ends it.
    WriteScript("demo.keys", "<snap text>\n<Enter><snap graphics>\n<Esc>\n");
    const RunResult r = RunDemo({"--frontend", "headless", "--keys", "demo.keys", "--snap-dir", "shots"});
    EXPECT_EQ(r.exit_code, 0) << r.err;  // the program came to its own end
    for (const char* name : {"text", "graphics"})
        for (const char* ext : {".txt", ".attr", ".png"})
            EXPECT_TRUE(Exists(std::string("shots/") + name + ext)) << name << ext;
    // The end snapshot belongs to a script that runs out; here the program ended first.
    EXPECT_FALSE(Exists("shots/end.txt"));
    EXPECT_NE(ReadText(dir_ / "shots/text.txt").find("Vorführung"), std::string::npos);
    std::string error;
    const auto text = frontend::ReadPng((dir_ / "shots/text.png").string(), error);
    const auto graphics = frontend::ReadPng((dir_ / "shots/graphics.png").string(), error);
    ASSERT_TRUE(text && graphics) << error;
    EXPECT_EQ(text->height, 400);
    EXPECT_EQ(graphics->height, 480);
}

TEST_F(LauncherTest, UsedUpScriptEndsWithCodeThreeAndAnEndSnapshot) {
    WriteScript("short.keys", "<snap first>");
    // There is no --frontend here: --keys alone is enough to have the script played and its
    // snapshots written.
    const RunResult r =
        RunDemo({"--keys", "short.keys", "--adapter", "ega", "--clock", "2001-09-09T01:46:40"});
    // Code 3 tells that the script was used up while the program still wanted keys, as opposed to
    // 0 for a program that ended by itself.
    EXPECT_EQ(r.exit_code, 3) << r.err;
    // Without --snap-dir the snapshots land in the current directory.
    ASSERT_TRUE(Exists("first.txt") && Exists("end.txt") && Exists("end.attr") && Exists("end.png"));
    // No key lies between the first snapshot and the end of the script, so both show the same
    // screen.
    EXPECT_EQ(ReadText(dir_ / "end.txt"), ReadText(dir_ / "first.txt"));
    const std::string attr = ReadText(dir_ / "end.attr");
    // The size is compared exactly, 25 rows of 161 bytes or 4025 in all, so a missing line break
    // would show.
    EXPECT_EQ(attr.size(), 25u * 161u);

    // The script can come from standard input; EGA graphics are 640 x 350.
    const RunResult piped = RunDemo({"--keys", "-", "--snap-dir", "piped", "--adapter", "ega"}, "x<snap g>");
    EXPECT_EQ(piped.exit_code, 3) << piped.err;
    std::string error;
    const auto g = frontend::ReadPng((dir_ / "piped/g.png").string(), error);
    ASSERT_TRUE(g) << error;
    EXPECT_EQ(g->height, 350);
}

TEST_F(LauncherTest, HeadlessWithoutAScriptStopsAtTheFirstKeyWaitLeavingNoFiles) {
    // Without any script the run ends with the same code as after a used-up one, but the message
    // points to the option to use, and no end snapshot is written.
    const RunResult r = RunDemo({"--frontend", "headless"});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.err.find("--keys DATEI"), std::string::npos) << r.err;
    EXPECT_EQ(FileCount(), 0u);
}

TEST_F(LauncherTest, BadScriptIsRefusedBeforeAnythingRuns) {
    // The snapshot stands before the fault. Were the script played while it is being read,
    // before.txt would exist, so its absence shows that the whole script is parsed first. The
    // fault is the '<' after "ab" in the second line, hence 2:3.
    WriteScript("bad.keys", "<snap before>ok\nab<Entr>");
    for (const std::string& executable : {std::string(ORX_DEMO_EXECUTABLE), std::string(ORX_EXECUTABLE)}) {
        const RunResult r = Run(executable, {"--keys", "bad.keys"});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find("bad.keys:2:3: unbekannte Angabe <Entr>"), std::string::npos) << r.err;
        EXPECT_FALSE(Exists("before.txt"));
    }
    const RunResult missing = RunDemo({"--keys", "nowhere.keys"});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_NE(missing.err.find("nowhere.keys"), std::string::npos);
}

// Sources that give no usable script end the run before anything runs, with exit code 2: an
// endless or huge source is cut off at 4 MiB, and a closed standard input is no empty script.
TEST_F(LauncherTest, ScriptSourcesThatAreNoScriptAreRefused) {
    // One byte over the limit of 4 x 1024 x 1024 = 4194304, the number that the message has to
    // name.
    WriteScript("huge.keys", std::string(frontend::kMaxScriptBytes + 1, 'z'));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string stdin_text;
        const char* message_part;
    };
    // /dev/zero never comes to an end, so that row finishes only if reading stops at the limit.
    // The text for standard input reaches the program through the hidden .stdin file and does not
    // add to the file count.
    const Case cases[] = {
        {"endless file", {"--keys", "/dev/zero"}, "", "4194304"},
        {"huge file", {"--keys", "huge.keys"}, "", "4194304"},
        {"huge standard input", {"--keys", "-"}, std::string(frontend::kMaxScriptBytes + 1, 'z'), "4194304"},
        {"directory", {"--keys", "."}, "", "Verzeichnis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = RunDemo(c.args, c.stdin_text);
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_NE(r.err.find(c.message_part), std::string::npos) << r.err;
        EXPECT_EQ(FileCount(), 1u) << "no snapshot, nothing but the script";
    }

    // Standard input closed altogether.
    const pid_t pid = fork();
    // Run cannot serve here, as it always connects a file to standard input. An empty file would
    // not do either: an empty script is valid and ends with code 3, as the printer test below
    // shows, while a closed input must give 2.
    if (pid == 0) {
        if (chdir(dir_.c_str()) != 0) _exit(126);
        const int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        close(err);
        close(0);
        // The argument list of execl has no count, so it must end with a null pointer, and the
        // cast gives that the char* type the function expects.
        execl(ORX_DEMO_EXECUTABLE, ORX_DEMO_EXECUTABLE, "--keys", "-", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(ReadText(dir_ / ".stderr").find("geschlossen"), std::string::npos)
        << ReadText(dir_ / ".stderr");
}

// A printer target that could never take output is refused at start; one that can, or that
// may only fail later (a printer switched off, a file not yet there), is taken.
TEST_F(LauncherTest, PrinterTargetsAreCheckedAtStart) {
    // One directory plays three parts: a target that is refused, the parent of a file that is
    // accepted, and a path that exists but is no command.
    fs::create_directory(dir_ / "spool");
    struct Case {
        std::string target;
        int exit_code;
        const char* message_part;
    };
    // Code 3 means that the target was taken, since the empty script then runs out at the first
    // wait for a key. An empty message_part is found in any text, so those rows check the code
    // alone. After a '|' the first word is the command that gets looked up, and the message names
    // it without its arguments.
    const Case cases[] = {
        {"/nonexistent/dir/f", 2, "Verzeichnis"},
        {"spool", 2, "ist ein Verzeichnis"},
        {"|no-such-command-here -x", 2, "no-such-command-here nicht gefunden"},
        {"|./spool", 2, "nicht gefunden"},
        {"spool/lpt.prn", 3, ""},
        {"|cat", 3, ""},
        {"|/bin/cat -u", 3, ""},
        {"offline", 3, ""},
    };
    WriteScript("empty.keys", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Both printers go through every row, and a refusal must name the option that was at
        // fault.
        for (const char* option : {"--lpt1", "--lpt2"}) {
            const RunResult r = RunDemo({option, c.target, "--keys", "empty.keys", "--snap-dir", "shots"});
            EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
            EXPECT_NE(r.err.find(c.message_part), std::string::npos) << r.err;
            if (c.exit_code == 2) {
                EXPECT_NE(r.err.find(option), std::string::npos) << r.err;
                EXPECT_FALSE(Exists("shots")) << "refused before anything ran";
            }
            // Snapshots of an accepted target must be gone before the next run, or its check that
            // nothing ran would find them.
            fs::remove_all(dir_ / "shots");
        }
    }
}

TEST_F(LauncherTest, BadOptionsAndAMissingFrontend) {
    struct Case {
        std::vector<std::string> args;
        const char* message_part;
    };
    // demo.keys is never written in this test, so the complaint about the frontend has to come
    // before the script is opened. Two rows give the same options in either order, and two use the
    // form with '='. With "--keys -" the script is the empty standard input, which is valid, so
    // the sound log is the only fault left.
    const Case cases[] = {
        {{"--heap", "12"}, "--heap"},
        {{"--clock", "2023-02-29T10:00:00"}, "--clock"},
        {{"--frontend", "term"}, "braucht ein Terminal"},  // run without a terminal
        {{"--bogus"}, "unbekannte Option --bogus"},
        // The window and the terminal type no key script and take no snapshots: refused, not ignored.
        {{"--frontend", "sdl", "--keys", "demo.keys"}, "--keys gilt nur mit --frontend headless"},
        {{"--keys", "demo.keys", "--frontend", "sdl"}, "--keys gilt nur mit --frontend headless"},
        {{"--frontend=sdl", "--snap-dir", "shots"},
         "--snap-dir gilt nur mit --frontend headless (Schnappschüsse schreibt nur der Lauf ohne "
         "Bildschirm)"},
        {{"--frontend", "term", "--keys", "-"}, "--keys gilt nur mit --frontend headless"},
        {{"--frontend", "sdl", "--sound-log", "tones.txt"},
         "--sound-log gilt nur mit --frontend headless (die Töne zeichnet nur der Lauf ohne Bildschirm auf"},
        // What the system reports comes in German.
        {{"--keys", "missing.keys"},
         "Tastenskript missing.keys lässt sich nicht öffnen: die Datei oder das Verzeichnis gibt es nicht"},
        {{"--keys", "-", "--sound-log", "missing/tones.txt"}, "Tonprotokoll missing/tones.txt"},
        // Control bytes of a path come out as the screen's glyphs, never raw to the terminal.
        {{"--keys", "-", "--sound-log", "mis\x01s/\x1b[2J.txt"}, "mis\u263as/\u2190[2J.txt"},
        {{"--lpt1", "/nonexistent/\adir/f"}, "/nonexistent/\u2022dir"},
    };
    for (const Case& c : cases) {
        // Run connects input, output and errors to files, so the program finds no terminal even
        // when the tests are started from one.
        const RunResult r = Run(ORX_EXECUTABLE, c.args);
        EXPECT_EQ(r.exit_code, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.message_part), std::string::npos) << r.err;
        // The cast matters where char is signed: the UTF-8 bytes of umlauts would be negative
        // there and would count as control characters.
        for (const char byte : r.err)
            EXPECT_TRUE(byte == '\n' || static_cast<unsigned char>(byte) >= 0x20) << r.err;
        EXPECT_EQ(FileCount(), 0u);
    }
}

TEST_F(LauncherTest, WithoutADisplayOnlyWhatExistsIsSuggested) {
    // Both variables are taken away, so the result is the same on a desktop and on a machine
    // without a screen. With no option given the program tries its window and has to explain what
    // else would work.
    const RunResult r = Run(ORX_EXECUTABLE, {}, "", {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(r.exit_code, 2);
    // The message's own line break stays one, not the glyph of its code.
    EXPECT_EQ(r.err.find("\u25d9"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(";\n"), std::string::npos) << r.err;
    for (const char* frontend : {"--frontend term", "--frontend headless --keys DATEI"})
        EXPECT_NE(r.err.find(frontend), std::string::npos) << r.err;
    EXPECT_EQ(FileCount(), 0u);
}

TEST_F(LauncherTest, RunTimeErrorEndsTheRunWithItsNumberAndMessage) {
    // The key L makes the demo use up its heap. The error number 203 is also the exit code, which
    // is possible because it fits into the 8 bits that a parent process gets to see.
    WriteScript("error.keys", "L");
    const RunResult r = RunDemo({"--keys", "error.keys"});
    EXPECT_EQ(r.exit_code, 203);
    // The whole error output is compared, so any further line would fail the test.
    EXPECT_EQ(r.err, "orx: Laufzeitfehler 203: Heap-\u00dcberlauf\n");
}

TEST_F(LauncherTest, HelpAndVersion) {
    const RunResult help = Run(ORX_EXECUTABLE, {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    for (const char* name :
         {"--frontend", "--keys", "--snap-dir", "--sound-log", "--clock", "--lpt1", "--lpt2", "--adapter",
          "--heap", "--disk-free", "--mono", "--scale", "--fullscreen", "--ephemeris", "--help", "--version"})
        EXPECT_NE(help.out.find(name), std::string::npos) << name;
    // German, like everything the program says, and in lines a terminal shows whole.
    EXPECT_EQ(help.out.rfind("Aufruf: orx [OPTION]...\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Rückgabewerte"), std::string::npos);
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        std::size_t columns = 0;
        // Counts characters rather than bytes by leaving out UTF-8 continuation bytes, whose top
        // two bits are 10. For ü, the bytes C3 BC, C3 & C0 gives C0 and counts, while BC & C0
        // gives 80 and does not.
        for (char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        EXPECT_LE(columns, 79u) << line;
    }
    const RunResult version = Run(ORX_EXECUTABLE, {"--version"});
    EXPECT_EQ(version.exit_code, 0);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with "orx ".
    EXPECT_EQ(version.out.rfind("orx ", 0), 0u) << version.out;
    // The version line and one line naming the licence.
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 2) << version.out;
    EXPECT_NE(version.out.find("\nLizenz: GNU GPL Version 3 oder neuer (GPL-3.0-or-later)"),
              std::string::npos)
        << version.out;
}

}  // namespace
