#include <gtest/gtest.h>

#include "tests/support/tempfolder.h"

#include <filesystem>
#include <fstream>

#include "foundation/files.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

class TempFolder : public tervan::test::TempFolderTest {
protected:
    void write(const std::string &name, size_t bytes) {
        std::ofstream(dir / name, std::ios::binary) << std::string(bytes, 'x');
    }
};

} // namespace

TEST_F(TempFolder, ExistenceTellsMissingEmptyAndData) {
    write("empty.tmp", 0);
    write("data.tmp", 392);
    write(".hidden.ths", 10);
    fs::create_directories(dir / "folder.ths");

    const FileState missing = FileExistsLen(dir / "missing.tmp");
    EXPECT_FALSE(missing.exists);
    EXPECT_EQ(missing.length, 0);
    const FileState empty = FileExistsLen(dir / "empty.tmp");
    EXPECT_TRUE(empty.exists);
    EXPECT_EQ(empty.length, 0);
    EXPECT_EQ(FileExistsLen(dir / "data.tmp").length, 392);

    EXPECT_FALSE(FileExists(dir / ".hidden.ths"));
    EXPECT_FALSE(FileExists(dir / "folder.ths"));
    EXPECT_FALSE(FileExists(dir / "*.ths")); // only a hidden file and a folder match
    write("Radiators.ths", 331);
    EXPECT_TRUE(FileExists(dir / "*.ths"));
}

TEST(Paths, SeparatorsAndSplitting) {
    EXPECT_EQ(AddBackslash("/data/prog"), "/data/prog/");
    EXPECT_EQ(AddBackslash("/data/prog/"), "/data/prog/");
    EXPECT_EQ(AddBackslash(""), "/");
    EXPECT_EQ(LastSeparatorPos("a/b/c", '/'), 4);
    EXPECT_EQ(TailLength("a/b/c", '/'), 2);
    EXPECT_EQ(LastSeparatorPos("abc", '/'), 0);
    EXPECT_EQ(TailLength("abc", '/'), 0);

    auto s = SplitPath("/Prog/Sub/BackUp/Radiators.ths");
    EXPECT_EQ(s.folder, "Prog/Sub/BackUp/");
    EXPECT_EQ(s.file, "Radiators.ths");
    s = SplitPath("/Radiators.ths");
    EXPECT_EQ(s.folder, "");
    EXPECT_EQ(s.file, "Radiators.ths");
    s = SplitPath("Radiators.ths");
    EXPECT_EQ(s.folder, "");
    EXPECT_EQ(s.file, "Radiators.ths");
    s = SplitPath("/Prog/");
    EXPECT_EQ(s.folder, "Prog/");
    EXPECT_EQ(s.file, "");
}
