// The one reader and the one writer of files: what they do with files that
// are not plain files, links, permissions, a full disk and a size limit.
#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Keeps the permission bits along with set-id and sticky, and masks off the file type. stat
// follows links, so a link reports the mode of its target.
mode_t Mode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(ReadWholeFile, TakesOnlyRegularFilesAndGivesTheReason) {
  TempDir dir;
  dir.Write("PLAIN", "two\r\nlines");
  dir.Write("EMPTY", "");
  fs::create_directory("FOLDER");
  ASSERT_EQ(::mkfifo("FIFO", 0644), 0);
  fs::create_symlink("PLAIN", "LINK");
  fs::create_symlink("GONE", "DANGLING");
  const struct {
    const char* path;
    int error;
    const char* reason;
    const char* content;
  } cases[] = {
      {"PLAIN", 0, "", "two\r\nlines"},
      {"EMPTY", 0, "", ""},
      {"LINK", 0, "", "two\r\nlines"},
      {"MISSING", ENOENT, "No such file or directory", "old"},
      {"DANGLING", ENOENT, "No such file or directory", "old"},
      {"FOLDER", EISDIR, "Is a directory", "old"},
      // Would block for ever if it were read.
      {"FIFO", EINVAL, "a FIFO, not a regular file", "old"},
      {"/dev/null", EINVAL, "a character device, not a regular file", "old"},
      {"PLAIN/x", ENOTDIR, "Not a directory", "old"},
      {"", ENOENT, "No such file or directory", "old"},
  };
  for (const auto& c : cases) {
    // The old text shows whether the string was touched: a failed read must leave it alone, while
    // reading an empty file must clear it.
    std::string content = "old";
    const FileResult result = ReadWholeFile(c.path, content);
    EXPECT_EQ(result.error, c.error) << c.path;
    EXPECT_EQ(result.reason, c.reason) << c.path;
    EXPECT_EQ(content, c.content) << c.path;
  }
}

// Root may read every file: the check runs in a child that gives up root.
template <typename Check>
bool AsUser(Check check) {
  // The check must return its verdict as a bool, because the child has its own copy of memory and
  // a test failure recorded there would not reach the parent. Without root it runs directly in
  // this process.
  if (::geteuid() != 0)
    return check();
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first: once the user id is given up, the process may no longer change its
    // group.
    const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && check();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal counts as a failed check, not only one that exits with 1.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ReadWholeFile, AFileThatMayNotBeReadSaysSo) {
  TempDir dir;
  // Others may enter and list the folder, so that the refusal comes from the mode of LOCKED and
  // not from the way to it.
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec |
                                  fs::perms::others_read |
                                  fs::perms::others_exec);
  dir.Write("LOCKED", "secret");
  fs::permissions("LOCKED", fs::perms::none);
  EXPECT_TRUE(AsUser([] {
    std::string content;
    const FileResult result = ReadWholeFile("LOCKED", content);
    return result.error == EACCES && result.reason == "Permission denied" &&
           content.empty();
  }));
}

TEST(WriteWholeFile, WritesANewFileAndReplacesAnOldOneWhole) {
  TempDir dir;
  ASSERT_TRUE(WriteWholeFile("NEW", "first"));
  EXPECT_EQ(FileBytes("NEW"), "first");
  ASSERT_TRUE(WriteWholeFile("NEW", "second, longer"));
  EXPECT_EQ(FileBytes("NEW"), "second, longer");
  // Empty content is still a write: the file must end up empty rather than keep its old bytes.
  ASSERT_TRUE(WriteWholeFile("NEW", ""));
  EXPECT_EQ(FileBytes("NEW"), "");
  EXPECT_TRUE(TemporaryFilesIn(".").empty());
}

TEST(WriteWholeFile, KeepsThePermissionsOfTheFileItReplaces) {
  TempDir dir;
  // chmod is not subject to the umask, so the file has exactly this mode beforehand, and a
  // replacement created with default permissions would be noticed.
  for (mode_t mode : {0600, 0640, 0755}) {
    dir.Write("KEPT", "old");
    ::chmod("KEPT", mode);
    ASSERT_TRUE(WriteWholeFile("KEPT", "new"));
    EXPECT_EQ(Mode("KEPT"), mode);
    EXPECT_EQ(FileBytes("KEPT"), "new");
  }
}

// Root rewriting a player's file leaves it the player's, or the player could
// no longer replace it.
TEST(WriteWholeFile, RootKeepsTheOwnerOfTheFileItReplaces) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root may write a file of another user";
  TempDir dir;
  dir.Write("THEIRS", "old");
  ASSERT_EQ(::chown("THEIRS", 65534, 65534), 0);
  ASSERT_TRUE(WriteWholeFile("THEIRS", "new"));
  struct stat st {};
  ASSERT_EQ(::stat("THEIRS", &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(FileBytes("THEIRS"), "new");
}

// A read-only file is not replaced by someone who may not write it; root may,
// and the file stays read-only.
TEST(WriteWholeFile, AReadOnlyFileStaysReadOnly) {
  TempDir dir;
  ::chmod(dir.Path().c_str(), 0777);  // the folder may be written by all
  dir.Write("RO", "old");
  ::chmod("RO", 0444);
  // Renaming over a file needs write permission on the folder only, and this folder grants it to
  // all. The refusal must therefore come from a look at the permissions of the file itself.
  EXPECT_TRUE(AsUser([] {
    const FileResult result = WriteWholeFile("RO", "new");
    return result.error == EACCES && result.reason == "Permission denied";
  }));
  EXPECT_EQ(FileBytes("RO"), "old");
  if (::geteuid() == 0) {
    EXPECT_TRUE(WriteWholeFile("RO", "new"));
    EXPECT_EQ(FileBytes("RO"), "new");
  }
  EXPECT_EQ(Mode("RO"), 0444u);
  EXPECT_TRUE(TemporaryFilesIn(".").empty());
}

TEST(WriteWholeFile, WritesThroughSymbolicLinksToTheirTargets) {
  TempDir dir;
  fs::create_directory("sub");
  dir.Write("sub/TARGET", "old");
  ::chmod("sub/TARGET", 0600);
  fs::create_symlink("sub/TARGET", "LINK");
  fs::create_symlink("LINK", "CHAIN");
  fs::create_symlink("TARGET", "sub/RELATIVE");  // relative to its own folder
  // The second hop is relative to sub/, where it lies, not to where the
  // chain started.
  fs::create_symlink("sub/RELATIVE", "HOP");
  fs::create_symlink("sub/NEW", "DANGLING");
  for (const char* link : {"LINK", "CHAIN", "sub/RELATIVE", "HOP"}) {
    ASSERT_TRUE(WriteWholeFile(link, link)) << link;
    EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(FileBytes("sub/TARGET"), link);
    EXPECT_EQ(Mode("sub/TARGET"), 0600u);
  }
  ASSERT_TRUE(WriteWholeFile("DANGLING", "made"));
  EXPECT_TRUE(fs::is_symlink("DANGLING"));
  EXPECT_EQ(FileBytes("sub/NEW"), "made");
  EXPECT_TRUE(TemporaryFilesIn(".").empty());
  EXPECT_TRUE(TemporaryFilesIn("sub").empty());

  EXPECT_FALSE(fs::exists("TARGET"));

  fs::create_symlink("LOOP1", "LOOP2");
  fs::create_symlink("LOOP2", "LOOP1");
  EXPECT_EQ(WriteWholeFile("LOOP1", "x").error, ELOOP);

  // A chain is followed as far as the system itself follows one: 40 links.
  dir.Write("END", "old");
  std::string next = "END";
  for (int links = 1; links <= 41; ++links) {
    const std::string link = "L" + std::to_string(links);
    fs::create_symlink(next, link);
    next = link;
  }
  const struct {
    const char* start;
    int error;
  } chains[] = {{"L40", 0}, {"L41", ELOOP}};
  for (const auto& c : chains) {
    EXPECT_EQ(WriteWholeFile(c.start, c.start).error, c.error) << c.start;
    // What the writer follows is what the system follows.
    std::ifstream through(c.start);
    EXPECT_EQ(through.is_open(), c.error == 0) << c.start;
  }
  EXPECT_EQ(FileBytes("END"), "L40");
  EXPECT_TRUE(TemporaryFilesIn(".").empty());
}

// Outputs that are not plain files are written through, never replaced by a
// file of their name.
TEST(WriteWholeFile, DevicesAndFifosAreWrittenThroughOrRefused) {
  TempDir dir;
  EXPECT_TRUE(WriteWholeFile("/dev/null", "into nothing"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  const FileResult full = WriteWholeFile("/dev/full", "no room");
  EXPECT_EQ(full.error, ENOSPC);
  EXPECT_EQ(full.reason, "No space left on device");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));

  ASSERT_EQ(::mkfifo("FIFO", 0644), 0);
  const FileResult nobody = WriteWholeFile("FIFO", "lost");
  EXPECT_EQ(nobody.reason, "a FIFO that nobody reads");
  EXPECT_TRUE(fs::is_fifo("FIFO"));

  std::string heard;
  std::thread reader([&] { heard = FileBytes("FIFO"); });
  // The reader's open may come after the write's first try.
  FileResult heardBy;
  for (int tries = 0; tries < 500; ++tries) {
    heardBy = WriteWholeFile("FIFO", "through the pipe");
    if (heardBy.error != ENXIO)
      break;
    ::usleep(2000);
  }
  reader.join();
  EXPECT_TRUE(heardBy) << heardBy.reason;
  EXPECT_EQ(heard, "through the pipe");
  EXPECT_TRUE(fs::is_fifo("FIFO"));
  EXPECT_TRUE(TemporaryFilesIn(".").empty());

  // A reader that takes its time still gets every byte: the write waits for
  // it rather than stopping at the pipe's 64 KiB.
  const std::string big(1 << 20, 'b');
  std::thread slow([&] {
    const int fd = ::open("FIFO", O_RDONLY);
    ::usleep(200000);
    heard.clear();
    char buffer[65536];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
      heard.append(buffer, static_cast<size_t>(got));
    ::close(fd);
  });
  for (int tries = 0; tries < 500; ++tries) {
    heardBy = WriteWholeFile("FIFO", big);
    if (heardBy.error != ENXIO)
      break;
    ::usleep(2000);
  }
  slow.join();
  EXPECT_TRUE(heardBy) << heardBy.reason;
  EXPECT_EQ(heard.size(), big.size());
}

// A reader that goes away in the middle is a failure of the write, named
// like any other, and never the end of the program (SIGPIPE).
TEST(WriteWholeFile, AFifoWhoseReaderQuitsIsABrokenPipe) {
  TempDir dir;
  ASSERT_EQ(::mkfifo("FIFO", 0644), 0);
  const int reader = ::open("FIFO", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  OutputFile out;
  ASSERT_TRUE(out.Open("FIFO"));
  out.Write("heard");
  ::close(reader);
  out.Write(std::string(1 << 17, 'x'));
  const FileResult broken = out.Commit();
  EXPECT_EQ(broken.error, EPIPE);
  EXPECT_EQ(broken.reason, "Broken pipe");
  // The signal is neither left waiting nor taken from the program for good.
  sigset_t pending;
  ASSERT_EQ(::sigpending(&pending), 0);
  EXPECT_EQ(::sigismember(&pending, SIGPIPE), 0);
  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(WriteWholeFile, FailuresLeaveTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  dir.Write("FILE", "old");
  fs::create_directory("FOLDER");
  const struct {
    const char* path;
    const char* reason;
  } cases[] = {
      {"FOLDER", "Is a directory"},
      {"NOWHERE/X", "No such file or directory"},
      {"FILE/X", "Not a directory"},
      {"", "No such file or directory"},
  };
  // Each path fails for a different cause, and CheckOutput must give the same wording, so that a
  // caller who asks first hears what the write would have said.
  for (const auto& c : cases) {
    const FileResult result = WriteWholeFile(c.path, "new");
    EXPECT_FALSE(result) << c.path;
    EXPECT_EQ(result.reason, c.reason) << c.path;
    // What CheckOutput says beforehand is what the write says.
    EXPECT_EQ(CheckOutput(c.path).reason, c.reason) << c.path;
  }
  EXPECT_EQ(FileBytes("FILE"), "old");
  EXPECT_TRUE(fs::is_directory("FOLDER"));
  EXPECT_TRUE(TemporaryFilesIn(".").empty());
}

// A file size limit stops the write part way; its signal, which would end
// the program, is ignored so that the failure is reported instead.
TEST(WriteWholeFile, ASizeLimitIsReportedAndChangesNothing) {
  TempDir dir;
  dir.Write("BIG", "old");
  ::signal(SIGXFSZ, SIG_DFL);
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit limit = previous;
  // 1000 bytes against a limit of 100, so the write fails after it has begun, not at the open.
  limit.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const FileResult result = WriteWholeFile("BIG", std::string(1000, 'x'));
  setrlimit(RLIMIT_FSIZE, &previous);
  EXPECT_EQ(result.error, EFBIG);
  EXPECT_EQ(result.reason, "File too large");
  EXPECT_EQ(FileBytes("BIG"), "old");
  EXPECT_TRUE(TemporaryFilesIn(".").empty());
}

TEST(OutputFile, PutsThePiecesInPlaceOnlyOnCommit) {
  TempDir dir;
  dir.Write("OUT", "old");
  {
    OutputFile out;
    ASSERT_TRUE(out.Open("OUT"));
    out.Write("never ");
    out.Write(std::string(200000, 'x'));  // more than one flush
    // By now part of the data has left the buffer, yet the name must still show the old content:
    // the pieces gather elsewhere until Commit.
    EXPECT_EQ(FileBytes("OUT"), "old");
  }  // abandoned
  // Leaving the scope without Commit discards the pieces and removes their temporary file.
  EXPECT_EQ(FileBytes("OUT"), "old");
  EXPECT_TRUE(TemporaryFilesIn(".").empty());

  OutputFile out;
  ASSERT_TRUE(out.Open("OUT"));
  out.Write("a ");
  out.Write("b");
  EXPECT_TRUE(out.Commit());
  EXPECT_EQ(FileBytes("OUT"), "a b");
  EXPECT_FALSE(out.Commit());  // once only

  OutputFile refused;
  EXPECT_EQ(refused.Open("NOWHERE/OUT").error, ENOENT);
  // After a refused Open, Write does nothing harmful and Commit returns the error of the Open, so
  // a caller may check once at the end.
  refused.Write("x");
  EXPECT_EQ(refused.Commit().error, ENOENT);
}

TEST(CheckOutput, SaysWhetherANameCanBeWritten) {
  TempDir dir;
  dir.Write("FILE", "old");
  ASSERT_EQ(::mkfifo("FIFO", 0644), 0);
  // The FIFO passes although nobody reads it; WriteWholeFile would report that only when it
  // writes. The check must not create NEW or touch the content of FILE.
  for (const char* path : {"NEW", "FILE", "FIFO", "/dev/null"})
    EXPECT_TRUE(CheckOutput(path)) << path;
  EXPECT_EQ(FileBytes("FILE"), "old");
  EXPECT_FALSE(fs::exists("NEW"));
  EXPECT_TRUE(TemporaryFilesIn(".").empty());
}

TEST(TemporaryNames, OnlyTheWritersOwnNamesAreTaken) {
  const struct {
    const char* name;
    // Ours means some name, then ".zorv-", digits, "-", digits and ".tmp" at the very end. The
    // false cases each break one part: no process id, no count, a letter among the digits, nothing
    // in front, or a character after the end.
    bool ours;
  } cases[] = {
      {"C1M1.ZMS.zorv-123-1.tmp", true},
      {"MISSION.LOG.zorv-4194304-99999.tmp", true},
      {"C1M1.ZMS.tmp", false},
      {"C1M1.ZMS.zorv--1.tmp", false},
      {"C1M1.ZMS.zorv-12-.tmp", false},
      {"C1M1.ZMS.zorv-1x-2.tmp", false},
      {".zorv-1-1.tmp", false},
      {"C1M1.ZMS.zorv-1-1.tmp~", false},
      {"C1M1.ZMS", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsTemporaryName(c.name), c.ours) << c.name;
}

// Holds a lock on a file as a writer does, until destroyed.
class Locked {
 public:
  explicit Locked(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0) << path;
  }
  ~Locked() { ::close(fd_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  int fd_;
};

// What a killed run left behind is removed at the next start; what is being
// written stays, whatever process id its name carries: the writer's lock
// tells, since a process id means nothing in another PID namespace, and an
// id of a killed run may be this process's now.
TEST(TemporaryNames, StaleOnesAreRemoved) {
  TempDir dir;
  const std::string dead = std::to_string(INT_MAX);
  const std::string self = std::to_string(::getpid());
  enum Kind { Abandoned, Held, Folder, Fifo, Link };
  const struct {
    std::string name;
    Kind kind;
    bool removed;
  } cases[] = {
      {"C1M1.ZMS.zorv-" + dead + "-1.tmp", Abandoned, true},
      {"C1M2.ZMS.zorv-" + self + "-1.tmp", Abandoned, true},
      {"C1M3.ZMS.zorv-" + dead + "-1.tmp", Held, false},
      {"C1M4.ZMS.zorv-" + self + "-2.tmp", Held, false},
      {"C1M1.ZMS.tmp", Abandoned, false},
      {"C1M1.ZMS", Abandoned, false},
      {"OLD.ZMS.zorv-" + dead + "-2.tmp", Folder, false},
      {"FIFO.ZMS.zorv-" + dead + "-3.tmp", Fifo, false},
      {"LINK.ZMS.zorv-" + dead + "-4.tmp", Link, false},
  };
  dir.Write("LINKED", "kept");
  std::vector<std::unique_ptr<Locked>> held;
  for (const auto& c : cases) {
    if (c.kind == Folder)
      fs::create_directory(c.name);
    else if (c.kind == Fifo)
      ASSERT_EQ(::mkfifo(c.name.c_str(), 0644), 0);
    else if (c.kind == Link)
      fs::create_symlink("LINKED", c.name);
    else
      dir.Write(c.name, "half");
    if (c.kind == Held)
      held.push_back(std::make_unique<Locked>(c.name));
  }
  // A save in progress in this very process.
  OutputFile live;
  ASSERT_TRUE(live.Open("LIVE.ZMS"));
  live.Write("being written");

  EXPECT_EQ(RemoveStaleTemporaries(dir.Path().string()), 2);
  for (const auto& c : cases)
    EXPECT_EQ(fs::exists(fs::symlink_status(c.name)), !c.removed) << c.name;
  EXPECT_EQ(FileBytes("LINKED"), "kept");
  // The two held, the live save's, and the FIFO, the link and C1M1.ZMS.tmp.
  EXPECT_EQ(TemporaryFilesIn(".").size(), 6u);
  EXPECT_TRUE(live.Commit());
  EXPECT_EQ(FileBytes("LIVE.ZMS"), "being written");
  EXPECT_EQ(RemoveStaleTemporaries("no/such/folder"), 0);

  // The folder of a write through a link is where its temporary lies.
  fs::create_directory("sub");
  dir.Write("sub/X.ZMS.zorv-" + dead + "-1.tmp", "half");
  fs::create_symlink("sub/X.ZMS", "X.ZMS");
  EXPECT_EQ(RemoveStaleTemporariesBeside("X.ZMS"), 1);
  EXPECT_TRUE(TemporaryFilesIn("sub").empty());
}

// Another user's temporary that is being written stays, whether or not this
// user may open it; the suite runs as root, so this user is nobody.
TEST(TemporaryNames, AnotherUsersLiveOnesStay) {
  TempDir dir;
  ::chmod(dir.Path().c_str(), 0777);  // nobody may remove what is in it
  const std::string self = std::to_string(::getpid());
  const std::string readable = "A.ZMS.zorv-" + self + "-1.tmp";
  const std::string closed = "B.ZMS.zorv-" + self + "-2.tmp";
  dir.Write(readable, "being written");
  dir.Write(closed, "being written");
  ::chmod(readable.c_str(), 0644);
  ::chmod(closed.c_str(), 0600);
  const Locked a(readable), b(closed);
  const std::string folder = dir.Path().string();
  EXPECT_TRUE(AsUser([&] { return RemoveStaleTemporaries(folder) == 0; }));
  EXPECT_TRUE(fs::exists(readable));
  EXPECT_TRUE(fs::exists(closed));
}

}  // namespace
