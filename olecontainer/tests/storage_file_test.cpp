// The working storage and the storage file: a new working storage, the
// first save of an untitled container, saves anew and in place, nothing to
// save to, opening with missing sub-storages, files that do not open (kept
// as NAME.bak by the next save) and the repair through an open; the files
// are checked with python3-olefile and made with libgsf's gsf tool.
#include "bramhold.h"
#include "bramhold_container_object.h"
#include "bramhold_settings.h"
#include "bramhold_storage_file.h"
#include "host_fixture.h"
#include "ole_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace oletest {
namespace {

// Takes containers through saving and opening real files, with the container's objects played by
// FakeObjects. The fixture starts with an untitled working storage; save writes it with the
// objects to a file, and open drops the objects and loads them again from one. Written files are
// read back by a separate program, and some input files are built by another, so the format is not
// judged by the library's own code alone. Objects hold sub-storages of the working storage, so
// they are let go before that storage is replaced or released.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// With STGM_CREATE an element of the same name is replaced, which lets the objects write their
// "data" stream again at each save.
constexpr DWORD kMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// Objects as the container would keep them: a record and its open
// sub-storage; saving writes a stream "data" holding the number.
class FakeObjects : public bramhold::StorageObjects {
public:
    ~FakeObjects() override { clear(); }
    // The null test matters after a failed reopen, which leaves an entry without a sub-storage.
    void clear() {
        for (auto& [n, o] : objects_) {
            if (o.sub != nullptr) o.sub->Release();
        }
        objects_.clear();
    }
    // Makes the sub-storage under the name the library expects for this number and keeps it open.
    // The number must be new, as an entry already there is overwritten without a release.
    void insert(IStorage* working, int32_t number, const RECT& rect) {
        IStorage* sub = nullptr;
        ASSERT_EQ(working->CreateStorage(bramhold::subStorageName(number).c_str(), kMode, 0, 0, &sub), S_OK);
        objects_[number] = Object{rect, sub};
    }
    // The map is sorted, so the records come out by rising number whatever the order of insertion.
    std::vector<bramhold::ContainRecord> records() override {
        std::vector<bramhold::ContainRecord> out;
        for (auto& [n, o] : objects_) out.push_back({n, o.rect});
        return out;
    }
    void saveObjects() override {
        for (auto& [n, o] : objects_) {
            IStream* s = nullptr;
            if (FAILED(o.sub->CreateStream(olelite::wide("data").c_str(), kMode, 0, 0, &s))) continue;
            // For numbers of one digit the text has 8 bytes, just what the listing prints: "object
            // 1" is 6f626a6563742031.
            const std::string text = "object " + std::to_string(n);
            s->Write(text.data(), ULONG(text.size()), nullptr);
            s->Release();
        }
        ++saves;
    }
    // Moves the objects over to another root after a save. Each old reference is released first
    // and the pointer cleared, so that a failed open cannot lead to a second release in clear. It
    // stops at the first failure, and the entries after that keep their old sub-storages.
    bool reopenSubStorages(IStorage* root) override {
        for (auto& [n, o] : objects_) {
            o.sub->Release();
            o.sub = nullptr;
            if (FAILED(root->OpenStorage(bramhold::subStorageName(n).c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                         nullptr, 0, &o.sub))) {
                return false;
            }
        }
        return true;
    }
    bool loadObject(const bramhold::ContainRecord& r, IStorage* sub) override {
        // Takes over the reference passed in without adding one; clear gives it back.
        objects_[r.number] = Object{r.rect, sub};
        return true;
    }
    std::vector<int32_t> numbers() const {
        std::vector<int32_t> out;
        for (auto& [n, o] : objects_) out.push_back(n);
        return out;
    }
    // Throws for a number that is not held, which fails the test.
    RECT rect(int32_t n) { return objects_.at(n).rect; }
    // Counts the calls of saveObjects, so a test can tell that a refused save never got as far as
    // the objects.
    int saves = 0;

private:
    struct Object {
        RECT rect;
        IStorage* sub;
    };
    std::map<int32_t, Object> objects_;
};

// Keeps one working storage and one set of objects for a test, and checks at the end that no
// storage object is left alive.
class StorageFile : public vennadok::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        w32lite::recordDebugOutput(true);
        bramholdUtil_getConfiguration("DebugLogLevelffffffff");
        w32lite::clearDebugRecords();
        // An untitled working storage is there from the start, so tests can insert objects before
        // any file exists.
        ASSERT_EQ(bramhold::newWorkingStorage(w_, false), 0);
    }
    void TearDown() override {
        // The sub-storages go first, then their root; only then can the count of live objects be
        // 0.
        objects_.clear();
        if (w_.storage != nullptr) w_.storage->Release();
        EXPECT_EQ(olelite::liveStorageObjects(), 0u);
        bramhold::settings() = bramhold::BramholdSettings{};
        HostFixture::TearDown();
    }
    std::string traces() { return w32lite::debugOutputText(); }
    // Joins the texts of the boxes, with a bar after each; an empty result means that no box was
    // shown.
    std::string boxes() {
        std::string out;
        for (const auto& b : w32lite::messageBoxes()) out += b.second + "|";
        return out;
    }
    // Every stream of the file by python3-olefile: "path size first-bytes".
    std::string olefileListing(const std::string& file) {
        // The file name is passed as an argument of its own, so the script needs no quoting. The
        // script prints the first 8 bytes in hexadecimal, which for "Contain" are the marker and
        // the next number.
        const ProgramResult r = runProgram({"/usr/bin/python3", "-c",
                                            "import olefile,sys\n"
                                            "o=olefile.OleFileIO(sys.argv[1])\n"
                                            "for e in o.listdir():\n"
                                            "  d=o.openstream(e).read()\n"
                                            "  print('/'.join(e), len(d), d[:8].hex())\n",
                                            file},
                                           {}, dir_.path());
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
    // The header is the same for each save: next number 4 and a fixed window, so the listings can
    // be compared with constants.
    int save(const std::string& name, bool asNew = false) {
        return bramhold::saveStorageFile(w_, objects_, name, asNew,
                                         bramhold::ContainHeader{bramhold::kContainMarker, 4, RECT{1, 2, 3, 4}});
    }
    // The objects are cleared first, since they still hold sub-storages of the working storage
    // about to be replaced. What is loaded then comes from the file alone, and the header lands in
    // header_.
    int open(const std::string& name) {
        objects_.clear();
        return bramhold::openStorageFile(w_, objects_, name, false, header_);
    }

    ScratchDir dir_;
    bramhold::WorkingStorage w_;
    FakeObjects objects_;
    bramhold::ContainHeader header_;
};

TEST_F(StorageFile, TheFirstSaveOfAnUntitledContainerMakesTheFile) {
    // The top edge is ten times the number, so a rectangle given to the wrong object would show:
    // object 2 must come back with 20.
    for (int32_t n = 1; n <= 3; ++n) objects_.insert(w_.storage, n, RECT{n, 10 * n, 100, 100});
    const std::string name = dir_.file("d.ole");
    ASSERT_EQ(save(name), 0) << traces() << boxes();
    EXPECT_EQ(w_.documentName, name);
    const std::string listing = olefileListing(name);
    // "Contain" has 24 + 3 * 2120 = 6384 bytes, and its first eight are the marker and the number
    // 4, both low byte first.
    for (const char* line : {"00000001/data 8 6f626a6563742031\n", "00000003/data 8 6f626a6563742033\n",
                             "Contain 6384 0953670804000000\n"}) {
        EXPECT_TRUE(contains(listing, line)) << line << listing;
    }
    EXPECT_TRUE(contains(traces(), "save_file: Creating new file.\n")) << traces();
    EXPECT_TRUE(contains(traces(), "save_file: Should create? 0 1 1\n")) << traces();
    // Saved again: the file of 512 bytes or more is written in place.
    w32lite::clearDebugRecords();
    // The name now belongs to an existing file, so the trace must show that nothing is created
    // this time.
    ASSERT_EQ(save(name), 0);
    EXPECT_TRUE(contains(traces(), "save_file: Using file with size ")) << traces();
    EXPECT_TRUE(contains(traces(), "save_file: Should create? 0 0 0\n")) << traces();
    // Opened in a fresh container: the numbers and rectangles.
    ASSERT_EQ(open(name), 0);
    EXPECT_EQ(objects_.numbers(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(objects_.rect(2).top, 20);
    EXPECT_EQ(header_.nextNumber, 4u);
    EXPECT_EQ(boxes(), "");
}

TEST_F(StorageFile, NothingToSaveToAndSmallFilesWrittenAnew) {
    // Without a name the save ends with 1 before the objects are asked to write, which the count
    // of saves confirms.
    EXPECT_EQ(save(""), 1);
    EXPECT_TRUE(contains(traces(), "save_file: No file to save.\n"));
    EXPECT_EQ(objects_.saves, 0);
    const std::string name = dir_.file("small.ole");
    // 511 bytes is one short of the limit of 512, so the file must be deleted and made anew.
    writeFile(name, std::string(511, 'x'));
    objects_.insert(w_.storage, 1, RECT{});
    ASSERT_EQ(save(name), 0);
    EXPECT_TRUE(contains(traces(), "save_file: File is too small 511\n")) << traces();
    EXPECT_TRUE(contains(traces(), "save_file: Deleted file '" + name + "'\n")) << traces();
    // One record: 24 + 2120 = 2144 bytes.
    EXPECT_TRUE(contains(olefileListing(name), "Contain 2144 "));
    // Save as: a new root under another name, the objects' sub-storages in
    // it.
    const std::string other = dir_.file("other.ole");
    // The document takes the new name. The object's stream has to turn up in the new file, so its
    // sub-storage must be carried over as well.
    ASSERT_EQ(save(other, true), 0);
    EXPECT_EQ(w_.documentName, other);
    EXPECT_TRUE(contains(olefileListing(other), "00000001/data 8 "));
}

TEST_F(StorageFile, OpeningSkipsRecordsWithoutSubStorage) {
    // "Contain" lists 1, 2 and 3; only 1 and 3 have sub-storages (gsf-made).
    const std::string tree = dir_.file("tree");
    for (const char* n : {"00000001", "00000003"}) {
        std::filesystem::create_directories(tree + "/" + n);
        writeFile(tree + "/" + n + "/s", n);
    }
    // Starts as zeros, with room for a header and three records; only the marker and the record
    // numbers are filled in.
    std::string contain(24 + 3 * 2120, '\0');
    const uint8_t head[8] = {0x09, 0x53, 0x67, 0x08, 0, 0, 0, 0};  // next number 0
    contain.replace(0, 8, reinterpret_cast<const char*>(head), 8);
    // The number is the first field of a record and stored low byte first, so one byte is enough
    // for 1 to 3. The records start at 24, 2144 and 4264.
    for (int i = 0; i < 3; ++i) contain[24 + size_t(i) * 2120] = char(i + 1);
    writeFile(tree + "/Contain", contain);
    // gsf runs inside the tree so that the names in the file carry no directory, and the output
    // goes one level up to stay out of the tree.
    const ProgramResult made =
        runProgram({"/bin/sh", "-c", "cd '" + tree + "' && /usr/bin/gsf createole ../g.ole 00000001 00000003 Contain"},
                   {}, dir_.path());
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_EQ(open(dir_.file("g.ole")), 0);
    // Record 2 is passed over and the open still succeeds; the objects on both sides of it must
    // load.
    EXPECT_EQ(objects_.numbers(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(header_.nextNumber, 1u);  // stored as 0
    EXPECT_TRUE(contains(traces(), "Skipping object 2. NO STORAGE.\n")) << traces();
    EXPECT_EQ(boxes(), "");
}

TEST_F(StorageFile, FilesThatDoNotOpenStartANewStorageAndAreKept) {
    struct Case {
        const char* file;
        std::string bytes;  // "" for no file
        const char* box;    // the error code's text, "" for none
    };
    // The two files that exist have 600 and 608 bytes, above the limit of 512, so being kept as a
    // backup has nothing to do with their size.
    const Case cases[] = {
        {"none.ole", "", ""},
        {"text.ole", std::string(600, 't'), ""},
        {"cut.ole", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\xFF'), "Can't open file"},
    };
    for (const Case& c : cases) {
        w32lite::clearDebugRecords();
        const std::string name = dir_.file(c.file);
        if (!c.bytes.empty()) writeFile(name, c.bytes);
        // A failed open reports 1 and still leaves a usable, untitled working storage, so the user
        // can go on and save.
        EXPECT_EQ(open(name), 1) << c.file;
        ASSERT_NE(w_.storage, nullptr) << c.file;  // a new working storage
        EXPECT_EQ(w_.documentName, "") << c.file;
        EXPECT_TRUE(contains(boxes(), c.box)) << c.file << boxes();
        // The next save keeps what would not open.
        objects_.insert(w_.storage, 1, RECT{});
        ASSERT_EQ(save(name), 0) << c.file;
        EXPECT_TRUE(contains(olefileListing(name), "Contain 2144 ")) << c.file;
        if (c.bytes.empty()) {
            // There was no file to keep, so no backup may appear.
            EXPECT_FALSE(std::filesystem::exists(name + ".bak")) << c.file;
        } else {
            // The backup must be the old file byte for byte.
            EXPECT_EQ(readFile(name + ".bak"), c.bytes) << c.file;
        }
        // The objects of this round sit in the storage that the next line replaces, so they have
        // to be released before it.
        objects_.clear();
        ASSERT_EQ(bramhold::newWorkingStorage(w_, false), 0);
    }
    // A storage file without "Contain": code 3.
    IStorage* root = nullptr;
    // A well-formed storage file with no elements at all: it opens as a storage, and only then is
    // the stream found missing.
    ASSERT_EQ(StgCreateDocfile(olelite::wide(dir_.file("empty.ole")).c_str(), kMode, 0, &root), S_OK);
    // The file was created for exclusive use, so it is let go before the library opens it.
    root->Release();
    w32lite::clearDebugRecords();
    EXPECT_EQ(open(dir_.file("empty.ole")), 1);
    EXPECT_TRUE(contains(boxes(), "Invalid or corrupt file")) << boxes();
}

TEST_F(StorageFile, ARepairedFileIsSavedValid) {
    const std::string tree = dir_.file("tree");
    for (const char* n : {"00000001", "00000002", "00000005"}) {
        std::filesystem::create_directories(tree + "/" + n);
        writeFile(tree + "/" + n + "/s", n);
    }
    // The size fits a header and one record, so the marker is what is wrong. The record's number
    // is garbage too, and the objects can only be found by their sub-storage names.
    writeFile(tree + "/Contain", std::string(24 + 2120, '\x22'));
    ASSERT_EQ(runProgram({"/bin/sh", "-c",
                          "cd '" + tree + "' && /usr/bin/gsf createole ../r.ole 00000001 00000002 00000005 Contain"},
                         {}, dir_.path())
                  .status,
              0);
    const std::string name = dir_.file("r.ole");
    ASSERT_EQ(open(name), 0);
    EXPECT_EQ(objects_.numbers(), (std::vector<int32_t>{1, 2, 5}));
    // One above the highest name, 00000005.
    EXPECT_EQ(header_.nextNumber, 6u);
    EXPECT_EQ(header_.marker, bramhold::kRepairedMarker);
    EXPECT_TRUE(contains(boxes(), "Invalid or corrupt file"));
    // The header goes in as it was loaded, still with the repaired marker. The listing must show
    // the ordinary marker in the file and the next number 6.
    ASSERT_EQ(bramhold::saveStorageFile(w_, objects_, name, false, header_), 0);
    EXPECT_TRUE(contains(olefileListing(name), "Contain 6384 0953670806000000\n"));
    // Opened again: no repair.
    w32lite::clearDebugRecords();
    // The saved file must open without a box, which shows that the repair has reached the disk.
    ASSERT_EQ(open(name), 0);
    EXPECT_EQ(boxes(), "");
    // The 100 comes from the default rectangle of the repair and has survived the save and the
    // second open.
    EXPECT_EQ(objects_.rect(5).right, 100);
}

}  // namespace
}  // namespace oletest
