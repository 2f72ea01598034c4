// The Debian package that cpack makes: what it holds, and that the tree it
// installs runs hosted under the xscreensaver daemon.

#include "daemon_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// The package `name` in build/package; empty when cpack made none.
fs::path builtPackage(const std::string& name)
{
    for (const auto& entry : fs::directory_iterator(fs::path(LUMERO_BUILD_DIR) / "package")) {
        if (entry.path().extension() == ".deb" && entry.path().filename().string().starts_with(name + "_"))
            return entry.path();
    }
    return {};
}

// One field of the package's control file, without its newline.
std::string fieldOf(const fs::path& package, const char* field)
{
    std::string value = Capture("dpkg-deb -f '" + package.string() + "' " + field);
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

// The package's files and links, without its folders.
std::set<std::string> filesOf(const fs::path& package)
{
    std::istringstream listing(Capture("dpkg-deb -c '" + package.string() + "' | grep -v '^d' | awk '{print $6}'"));
    std::set<std::string> files;
    for (std::string line; std::getline(listing, line);)
        files.insert(line);
    return files;
}

// A field of this machine's /etc/os-release, without quotes; empty when missing.
std::string osRelease(const std::string& field)
{
    std::ifstream file("/etc/os-release");
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with(field + "="))
            continue;
        std::string value = line.substr(field.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

class PackageTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the window tests need an X display";
        if (geteuid() != 0)
            GTEST_SKIP() << "running the daemon as an unprivileged user needs root";
        package = builtPackage("lumero32");
        ASSERT_FALSE(package.empty()) << "no package in build/package: the package_build test makes it";
    }

    fs::path package;
};

} // namespace

TEST_F(PackageTest, HoldsTheProgramItsSoundManPageIconsAndEntries)
{
    std::set<std::string> expected = {
        "./usr/bin/lumero32",
        "./usr/libexec/xscreensaver/lumero32",
        "./usr/libexec/xscreensaver/Tada.wav",
        "./usr/libexec/lumero32/lumero32-widgets.so",
        "./usr/libexec/lumero32/lumero32-gnome-idle.so",
        "./usr/share/man/man1/lumero32.1.gz",
        "./usr/share/applications/lumero32.desktop",
        "./usr/share/applications/screensavers/lumero32.desktop",
        "./usr/share/xscreensaver/config/lumero32.xml",
        "./etc/xdg/autostart/lumero32-idle.desktop",
        "./usr/lib/systemd/user/lumero32-idle.service",
        "./usr/share/metainfo/invalid.lumero32.Lumero32.metainfo.xml",
        "./usr/share/doc/lumero32/copyright",
        "./usr/share/doc/lumero32/changelog.gz",
        "./usr/share/icons/hicolor/scalable/apps/lumero32.svg",
    };
    for (int size : { 16, 24, 32, 48, 64, 128, 256 })
        expected.insert(
            "./usr/share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/lumero32.png");
    EXPECT_EQ(filesOf(package), expected);

    std::string depends = fieldOf(package, "Depends");
    for (const char* library : { "libqt6widgets6", "libcanberra0", "libx11-6", "libxss1", "libc6" })
        EXPECT_NE(depends.find(library), std::string::npos) << library << " missing in: " << depends;
    // The dialog's Japanese text needs a font that no desktop brings: one
    // group of font packages, the one with the dialog's first face first.
    // Whether what apt picks shows every character is checked where the
    // package installs into a root without such a font (the Debian 13 stage).
    EXPECT_TRUE(depends.starts_with("fonts-ipafont-gothic | ")) << depends;
    EXPECT_EQ(depends.find(", fonts-"), std::string::npos) << "one group of alternatives: " << depends;
    // An X11 user installs nothing of Wayland: its library comes in a
    // package of its own, which this one recommends.
    EXPECT_EQ(depends.find("wayland"), std::string::npos) << depends;
    // The sound reaches the desktop's sound server with the program's name
    // and role through libcanberra's PulseAudio backend, which PipeWire serves too.
    EXPECT_EQ(fieldOf(package, "Recommends"), "libcanberra-pulse, pulseaudio | pipewire-pulse, lumero32-wayland");
}

// The idle launcher's start with the session is off until the user turns it
// on: the autostart entry is hidden (dpkg keeps it as a configuration file)
// and the user unit is enabled by no one.
TEST_F(PackageTest, TheIdleLaunchersEntryAndUnitComeOff)
{
    const auto fileOf = [&](const std::string& path) {
        return Capture("dpkg-deb --fsys-tarfile '" + package.string() + "' | tar -xO '" + path + "'");
    };
    const std::string entry = fileOf("./etc/xdg/autostart/lumero32-idle.desktop");
    EXPECT_NE(entry.find("\nExec=/usr/bin/lumero32 --idle\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nHidden=true\n"), std::string::npos) << entry;
    EXPECT_EQ(Capture("dpkg-deb --ctrl-tarfile '" + package.string() + "' | tar -xO ./conffiles"),
        "/etc/xdg/autostart/lumero32-idle.desktop\n");
    const std::string unit = fileOf("./usr/lib/systemd/user/lumero32-idle.service");
    EXPECT_NE(unit.find("\nExecStart=/usr/bin/lumero32 --idle\n"), std::string::npos) << unit;
    EXPECT_NE(unit.find("\nWantedBy=graphical-session.target\n"), std::string::npos) << unit;
}

TEST_F(PackageTest, TheWaylandPackageHoldsTheWaylandLibraryForThisVersion)
{
    const fs::path wayland = builtPackage("lumero32-wayland");
    ASSERT_FALSE(wayland.empty()) << "no lumero32-wayland package in build/package";
    EXPECT_EQ(filesOf(wayland),
        (std::set<std::string> { "./usr/libexec/lumero32/lumero32-wayland.so",
            "./usr/libexec/lumero32/lumero32-desktop-picture.so", "./usr/share/doc/lumero32-wayland/copyright",
            "./usr/share/doc/lumero32-wayland/changelog.gz" }));
    const std::string depends = fieldOf(wayland, "Depends");
    EXPECT_NE(depends.find("lumero32 (= " + fieldOf(package, "Version") + ")"), std::string::npos) << depends;
    EXPECT_NE(depends.find("libwayland-client0"), std::string::npos) << depends;
    // What the desktop picture library links, for SCREEN mode's wallpaper.
    EXPECT_NE(depends.find("libgdk-pixbuf"), std::string::npos) << depends;
    EXPECT_EQ(fieldOf(wayland, "Recommends"), "qt6-wayland");
}

// A package depends on the library versions of the release it was built on,
// so each release's packages carry it in their version and file names.
TEST_F(PackageTest, BothPackagesNameTheReleaseTheyWereBuiltFor)
{
    const std::string version = fieldOf(package, "Version");
    if (osRelease("ID") == "debian" && !osRelease("VERSION_ID").empty()) {
        EXPECT_TRUE(version.ends_with("~deb" + osRelease("VERSION_ID"))) << version;
    }
    for (const char* name : { "lumero32", "lumero32-wayland" }) {
        SCOPED_TRACE(name);
        const fs::path built = builtPackage(name);
        ASSERT_FALSE(built.empty());
        EXPECT_EQ(fieldOf(built, "Version"), version);
        EXPECT_EQ(built.filename().string(),
            std::string(name) + "_" + version + "_" + fieldOf(built, "Architecture") + ".deb");
    }
}

TEST_F(PackageTest, TheInstalledTreeIsValidAndRunsHostedUnderTheDaemon)
{
    if (Capture("command -v xscreensaver").empty())
        GTEST_SKIP() << "xscreensaver is not installed";
    e2e::Run("xsetroot -solid '#336699'");
    MovePointer(500, 400);
    DaemonFolder folder;
    fs::path tree = folder.root() / "tree";
    e2e::Run("dpkg-deb -x '" + package.string() + "' '" + tree.string() + "'");
    fs::path program = tree / "usr/libexec/xscreensaver/lumero32";
    ASSERT_TRUE(fs::exists(program));
    EXPECT_EQ(fs::canonical(tree / "usr/bin/lumero32"), fs::canonical(program));

    for (const char* entry :
        { "usr/share/applications/lumero32.desktop", "usr/share/applications/screensavers/lumero32.desktop" }) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(std::system(("desktop-file-validate '" + (tree / entry).string() + "'").c_str()), 0);
    }
    // What software centres read, as AppStream's own checker sees it
    // (without the network: the screenshots' address need not answer here).
    EXPECT_EQ(std::system(("appstreamcli validate --no-net --explain '"
                  + (tree / "usr/share/metainfo/invalid.lumero32.Lumero32.metainfo.xml").string() + "'")
                              .c_str()),
        0);
    std::string saverEntry
        = Capture("cat '" + (tree / "usr/share/applications/screensavers/lumero32.desktop").string() + "'");
    EXPECT_NE(saverEntry.find("Exec=/usr/libexec/xscreensaver/lumero32 --root\n"), std::string::npos) << saverEntry;
    // Shown in MATE's menu alone, where its daemon runs it (Xfce's menu would
    // list it under Settings also where light-locker runs no savers), and
    // not hidden, which MATE's screen saver would not list.
    EXPECT_NE(saverEntry.find("OnlyShowIn=MATE;\n"), std::string::npos) << saverEntry;
    EXPECT_EQ(saverEntry.find("Hidden="), std::string::npos) << saverEntry;
    EXPECT_EQ(saverEntry.find("NoDisplay="), std::string::npos) << saverEntry;

    // The program finds its widget library where the package puts it: the
    // password role's box shows and is answered.
    {
        Process password(program, { "/a" });
        ASSERT_TRUE(WaitForFocusedWindowNamed("lumero32", 5000)) << password.standardError();
        PressKey("Return");
        EXPECT_EQ(password.waitForExit(5000), 0);
    }

    folder.writeUserSettings("[Lumero32]\nRGBorBmp=2\nWaveYesorNo=1\n");
    ExpectHostedUnderTheDaemon(folder, program);
}

// The package cannot edit its users' files: its removal prints the line that
// takes the program out of a user's xscreensaver list, and that line does it
// on the list that the program's own command wrote.
TEST_F(PackageTest, ItsRemovalSaysHowToTakeItOutOfTheXscreensaverList)
{
    if (!fs::exists("/etc/X11/app-defaults/XScreenSaver"))
        GTEST_SKIP() << "xscreensaver is not installed";
    DaemonFolder folder;
    e2e::Run("dpkg-deb -e '" + package.string() + "' '" + (folder.root() / "control").string() + "'");
    const std::string said = Capture("'" + (folder.root() / "control/postrm").string() + "' remove");
    const size_t sed = said.find("sed -i ");
    ASSERT_NE(sed, std::string::npos) << said;
    const std::string line = said.substr(sed, said.find('\n', sed) - sed);
    EXPECT_EQ(Capture("'" + (folder.root() / "control/postrm").string() + "' upgrade"), "") << "said on an upgrade";

    folder.installBuiltProgram();
    ASSERT_EQ(std::system(folder.asUser("lumero32 --add-to-xscreensaver --select >/dev/null").c_str()), 0);
    const std::string file = (folder.home() / ".xscreensaver").string();
    const std::string maze = Capture("grep -c 'maze --root' '" + file + "'");
    ASSERT_EQ(Capture("grep -c 'lumero32 --root' '" + file + "'"), "1\n");
    ASSERT_EQ(std::system(folder.asUser("sh -c \"" + line + "\"").c_str()), 0) << line;
    EXPECT_EQ(Capture("grep -c 'lumero32 --root' '" + file + "'"), "0\n") << line;
    EXPECT_EQ(Capture("grep -c 'maze --root' '" + file + "'"), maze) << "the rest of the list stays";
}
