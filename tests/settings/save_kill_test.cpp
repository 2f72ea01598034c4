// Saves killed half way: the settings file holds the old set of values or the
// new one, never a mix, and the temporary files of killed saves do not pile
// up beside it.

#include "settings/settings.h"

#include "temp_folder.h"

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using SaveKillTest = TempFolderTest;
using Names = std::vector<std::string>;

SettingsValues setNumbered(int32_t n)
{
    SettingsValues v;
    v.Speed = n;
    v.Size = n + 1;
    v.Action = n + 2;
    v.BackBmpFile = "picture" + std::to_string(n) + ".bmp";
    v.RGBorBmp = n + 3;
    v.WaveFile = "sound" + std::to_string(n) + ".wav";
    v.WaveYesorNo = n + 4;
    v.Control = n + 5;
    v.StopOnKey = n % 2 == 0;
    v.StopOnMouseMove = n % 2 != 0;
    v.StopOnMouseClick = n % 2 == 0;
    return v;
}

TEST_F(SaveKillTest, AKilledSaveLeavesTheOldSetOrTheNewAndAtMostOneTemporary)
{
    const std::string path = pathOf("SPOTS.INI");
    // Other sections make each save long enough to be killed inside it.
    writeFile(path, "[Other]\n" + std::string(4 << 20, ';') + "\n");
    {
        TIniFile file(path);
        WriteSettingsValues(file, setNumbered(10));
    }
    const SettingsValues oldSet = setNumbered(10), newSet = setNumbered(21);

    std::mt19937 random(12345);
    for (int kill = 0; kill < 8; ++kill) {
        SCOPED_TRACE(kill);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            char byte = 1;
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(2);
            for (int i = 0;; ++i) {
                TIniFile file(path);
                try {
                    WriteSettingsValues(file, i % 2 == 0 ? newSet : oldSet);
                } catch (...) {
                    ::_exit(1);
                }
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1); // the child is saving now
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 60));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped saving on its own";

        SettingsValues found = ReadSettingsValues(TIniFile(path));
        EXPECT_TRUE(found == oldSet || found == newSet) << "a mix of two saves, Speed " << found.Speed;
        EXPECT_LE(folderNames().size(), 2u) << "temporary files pile up";
    }
    // The next save removes what the killed ones left.
    TIniFile file(path);
    WriteSettingsValues(file, oldSet);
    EXPECT_EQ(folderNames(), Names { "SPOTS.INI" });
}

// Only temporary files of ours whose writer is gone are removed: a live
// writer's, and files of other names, stay.
TEST_F(SaveKillTest, ASaveLeavesLiveWritersAndOtherFilesAlone)
{
    const std::string path = pathOf("SPOTS.INI");
    const std::string live = ".SPOTS.INI.tmp" + std::to_string(::getppid()) + "-0";
    const Names others { ".OTHER.INI.tmp1-0", ".SPOTS.INI.tmpx-0", "SPOTS.INI.bak", live };
    for (const std::string& name : others)
        writeFile(pathOf(name), "x");
    TIniFile file(path);
    WriteSettingsValues(file, setNumbered(1));
    Names expected = others;
    expected.push_back("SPOTS.INI");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderNames(), expected);
}

} // namespace
