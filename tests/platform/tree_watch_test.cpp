/*
 * Runs TreeWatch on real folders against the kernel's own inotify queue. Watching builds a
 * temporary home, starts the watch and finds its descriptor by comparing the process's inotify
 * descriptors before and after. With that descriptor a test can tell an empty queue from events
 * still waiting, so "nothing reported" is checked without a fixed delay. Most tests pass a list of
 * steps to run(), where each step changes the tree that the previous one left behind. The last
 * tests cover an overflowing event queue and a process that has no descriptor left.
 */
#include "platform/tree_watch.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "support/temp_home.h"
#include "support/tree_state.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <functional>
#include <memory>

namespace vantor::platform {
namespace {

using namespace Qt::Literals::StringLiterals;

// Relative to the home, so the same path also works where ~/.codex is a link.
const QString kDayLog = u".codex/sessions/2025/01/02/rollout-a.jsonl"_s;

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// A failed ASSERT leaves only this helper; the failure is recorded and the calling test goes on.
void append(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append)) << path.toStdString();
    file.write("{\"type\":\"event_msg\"}\n");
}

// rename(2) keeps the inode of the moved file or folder. An inotify watch belongs to the inode, so
// it stays alive after the move, although the path it was made for is gone.
void move(const QString& from, const QString& to) {
    ASSERT_EQ(::rename(encoded(from).constData(), encoded(to).constData()), 0)
        << from.toStdString();
}

quint64 inodeOf(const QString& path) {
    // lstat does not follow a link, so a link yields its own inode and not its target's.
    struct stat st {};
    EXPECT_EQ(::lstat(encoded(path).constData(), &st), 0) << path.toStdString();
    return st.st_ino;
}

QSet<int> inotifyDescriptors() {
    QSet<int> found;
    // QDir::System is needed because Qt sees an inotify descriptor as neither a regular file nor a
    // folder and would leave it out.
    const QStringList names = QDir(u"/proc/self/fd"_s).entryList(QDir::System | QDir::Files);
    for (const QString& name : names) {
        // readlink adds no terminating NUL. The zeroed buffer and the length of one less than its
        // size keep the text terminated; a longer target is cut and cannot match.
        char target[64] = {};
        const QByteArray link = encoded(u"/proc/self/fd/"_s + name);
        if (::readlink(link.constData(), target, sizeof target - 1) > 0 &&
            QByteArray(target) == "anon_inode:inotify") {
            found.insert(name.toInt());
        }
    }
    return found;
}

// One change below a home and whether the watch must report it.
struct Step {
    const char* what;
    std::function<void(const QString& home)> act;
    bool reported;
};

// Steps that write the file at `relative` below the home: made with its folders, or appended.
std::function<void(const QString&)> makeLog(const QString& relative) {
    // The path is captured by value, because the returned function runs long after this call has
    // ended.
    return [relative](const QString& home) { test::writeFile(home + u'/' + relative, "{}\n"); };
}
std::function<void(const QString&)> appendTo(const QString& relative) {
    return [relative](const QString& home) { append(home + u'/' + relative); };
}

// A temporary home, built by the test, with a watch over Codex's two session roots in it.
class Watching {
public:
    // `build` runs before the watch exists, so what it makes is the starting state and not a
    // change to report.
    explicit Watching(const std::function<void(const QString& home)>& build = {},
                      const QStringList& roots = {u".codex/sessions"_s,
                                                  u".codex/archived_sessions"_s}) {
        if (build) {
            build(home.path());
        }
        QStringList absolute;
        for (const QString& root : roots) {
            absolute.append(home / root);
        }
        // Taken right before the watch is made, so the difference afterwards holds just the
        // watch's own descriptor, even if the process already has others.
        const QSet<int> before = inotifyDescriptors();
        watch = std::make_unique<TreeWatch>(absolute);
        QObject::connect(watch.get(), &TreeWatch::changed, [this] { ++reports; });
        const QSet<int> added = inotifyDescriptors() - before;
        EXPECT_EQ(added.size(), 1);
        // With -1, poll ignores the entry and queued() answers false; the failed expectation above
        // has already marked the test.
        fd = added.isEmpty() ? -1 : *added.begin();
    }

    /// Whether events wait on the watch's descriptor: the kernel queues them within the
    /// system call that makes them, so this answers at once and exactly.
    bool queued() const {
        // A timeout of 0 makes poll return at once, and it reads nothing, so the events stay there
        // for the watch.
        pollfd probe{fd, POLLIN, 0};
        return ::poll(&probe, 1, 0) == 1;
    }

    /// Lets the watch read all queued events.
    void settle() {
        EXPECT_TRUE(test::waitUntil([this] { return !queued(); }));
    }

    /// Runs the steps one by one, each checked on its own.
    void run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            // One change can queue several events, for example a folder made and then a file
            // written. The queue is emptied before the counter is reset, or a late event of the
            // previous step would count for this one.
            settle();
            reports = 0;
            step.act(home.path());
            if (step.reported) {
                EXPECT_TRUE(test::waitUntil([this] { return reports > 0; }));
            } else {
                // Once the queue is empty, a count still at 0 means that the change queued nothing
                // or that the watch read its events and dismissed them.
                settle();
                EXPECT_EQ(reports, 0);
            }
        }
    }

    /// The inodes that the watch's descriptor watches, as the kernel lists them.
    QSet<quint64> watchedInodes() const {
        // The kernel lists one line per watch, with the inode in hexadecimal. In "inotify wd:1
        // ino:1a2b sdev:..." the text " ino:" starts at 12, so the number runs from 17 up to the
        // space at 21 and reads as 6699.
        QFile info(u"/proc/self/fdinfo/"_s + QString::number(fd));
        EXPECT_TRUE(info.open(QIODevice::ReadOnly));
        QSet<quint64> inodes;
        for (const QByteArray& line : info.readAll().split('\n')) {
            const qsizetype at = line.indexOf(" ino:");
            if (line.startsWith("inotify ") && at > 0) {
                const QByteArray number = line.mid(at + 5, line.indexOf(' ', at + 5) - at - 5);
                inodes.insert(number.toULongLong(nullptr, 16));
            }
        }
        return inodes;
    }

    // Declared before the watch and therefore destroyed after it: the watch is gone by the time
    // the temporary home is removed.
    test::TempHome home;
    std::unique_ptr<TreeWatch> watch;
    int reports = 0;
    int fd = -1;
};

// Gives both roots, one log in an old day folder and a config.toml beside the roots, whose changes
// must not be reported.
void buildSessions(const QString& home) {
    test::writeFile(home + u'/' + kDayLog, "{}\n");
    test::makeFolder(home + u"/.codex/archived_sessions"_s);
    test::writeFile(home + u"/.codex/config.toml"_s, "model = \"o3\"\n");
}

TEST(TreeWatchTest, ChangesBelowTheRootsAreReported) {
    struct Scenario {
        const char* what;
        std::vector<Step> steps;
    };
    const Scenario scenarios[] = {
        {"an append to a log in an old day folder", {{"append", appendTo(kDayLog), true}}},
        {"a new day folder made in one go with a log already inside",
         {{"mkdir -p and write", makeLog(u".codex/sessions/2026/12/19/rollout-b.jsonl"_s), true},
          {"append to the new log", appendTo(u".codex/sessions/2026/12/19/rollout-b.jsonl"_s),
           true}}},
        {"a log archived into the other root",
         {{"rename",
           [](const QString& home) {
               move(home + u'/' + kDayLog, home + u"/.codex/archived_sessions/rollout-a.jsonl"_s);
           },
           true},
          {"append to the archived log", appendTo(u".codex/archived_sessions/rollout-a.jsonl"_s),
           true}}},
        {"a log removed",
         {{"remove", [](const QString& home) { QFile::remove(home + u'/' + kDayLog); }, true}}},
        {"a day folder moved out of the tree",
         {{"rename",
           [](const QString& home) {
               // The moved folder keeps its inode, so a watch left on it would still report the
               // append in the next step, which must stay silent.
               move(home + u"/.codex/sessions/2025/01/02"_s, home + u"/elsewhere"_s);
           },
           true},
          {"append inside the moved folder", appendTo(u"elsewhere/rollout-a.jsonl"_s), false}}},
        {"a folder with a log inside moved into the tree",
         {{"rename",
           [](const QString& home) {
               // Built outside the roots, so the rename is the only event the tree gets. The inner
               // folder 05 arrives without an event of its own and has to be found by looking into
               // the moved folder.
               test::writeFile(home + u"/incoming/05/rollout-c.jsonl"_s, "{}\n");
               move(home + u"/incoming"_s, home + u"/.codex/sessions/2025/02"_s);
           },
           true},
          {"append to the moved-in log", appendTo(u".codex/sessions/2025/02/05/rollout-c.jsonl"_s),
           true}}},
        {"a folder renamed inside the tree, then a day folder made in it",
         {{"rename",
           [](const QString& home) {
               // Paths remembered under 2025 are stale from here on. The later steps make a folder
               // below 2024 and append in it, which needs the new name.
               move(home + u"/.codex/sessions/2025"_s, home + u"/.codex/sessions/2024"_s);
           },
           true},
          {"append to the renamed log", appendTo(u".codex/sessions/2024/01/02/rollout-a.jsonl"_s),
           true},
          {"mkdir -p and write below the new name",
           makeLog(u".codex/sessions/2024/03/04/rollout-d.jsonl"_s), true},
          {"append to that log", appendTo(u".codex/sessions/2024/03/04/rollout-d.jsonl"_s), true}}},
        {"a file beside the roots",
         {{"write config.toml", appendTo(u".codex/config.toml"_s), false}}},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        // Each scenario gets a fresh home and watch, so one that moves or removes folders cannot
        // affect the next.
        Watching watching(buildSessions);
        ASSERT_TRUE(watching.watch->active());
        watching.run(scenario.steps);
    }
}

TEST(TreeWatchTest, ARootThatAppearsIsWatchedUntilItGoesAgainAndAfterItComesBack) {
    Watching watching;  // a fresh machine: no ~/.codex at all
    // Starting the watch must not create the missing folders itself.
    EXPECT_TRUE(test::treeState(watching.home.path()).isEmpty());

    const auto removeCodex = [](const QString& home) {
        ASSERT_TRUE(QDir(home + u"/.codex"_s).removeRecursively());
    };
    // The steps build on each other, so their order matters. While no root exists, changes in
    // ~/.codex stay unreported; as soon as a root appears, even with its content already inside,
    // it has to be picked up.
    watching.run({
        {"~/.codex made, no root yet",
         [](const QString& home) { test::makeFolder(home + u"/.codex"_s); }, false},
        {"a file in ~/.codex", makeLog(u".codex/config.toml"_s), false},
        {"sessions made with a day folder and a log inside",
         makeLog(u".codex/sessions/2026/01/01/rollout-a.jsonl"_s), true},
        {"append", appendTo(u".codex/sessions/2026/01/01/rollout-a.jsonl"_s), true},
        {"~/.codex removed", removeCodex, true},
        {"~/.codex made again with a log in one go",
         makeLog(u".codex/sessions/2026/01/02/rollout-b.jsonl"_s), true},
        {"append to the new log", appendTo(u".codex/sessions/2026/01/02/rollout-b.jsonl"_s), true},
        {"archived_sessions moved in with a log inside",
         [](const QString& home) {
             // The staging folder lies beside the roots and is no reason for a report; the rename
             // that turns it into a root is.
             test::writeFile(home + u"/.codex/staging/rollout-c.jsonl"_s, "{}\n");
             move(home + u"/.codex/staging"_s, home + u"/.codex/archived_sessions"_s);
         },
         true},
        {"append to the archived log", appendTo(u".codex/archived_sessions/rollout-c.jsonl"_s),
         true},
        {"sessions alone removed",
         [](const QString& home) {
             ASSERT_TRUE(QDir(home + u"/.codex/sessions"_s).removeRecursively());
         },
         true},
        {"sessions made again, empty",
         [](const QString& home) { test::makeFolder(home + u"/.codex/sessions"_s); }, true},
        {"a log in it", makeLog(u".codex/sessions/rollout-d.jsonl"_s), true},
        {"sessions moved aside",
         [](const QString& home) {
             // Under its new name the folder is no longer a root, yet its inode is the same. The
             // next step fails if the old watches are still in place.
             move(home + u"/.codex/sessions"_s, home + u"/.codex/sessions.old"_s);
         },
         true},
        {"append in the moved-aside log", appendTo(u".codex/sessions.old/rollout-d.jsonl"_s),
         false},
        {"sessions moved back",
         [](const QString& home) {
             // The same inodes return under the root's name, so watches given up at the move have
             // to be set again.
             move(home + u"/.codex/sessions.old"_s, home + u"/.codex/sessions"_s);
         },
         true},
        {"append after the move back", appendTo(u".codex/sessions/rollout-d.jsonl"_s), true},
    });
}

TEST(TreeWatchTest, ALinkedFolderInsideTheTreeIsNotFollowed) {
    const auto buildWithTarget = [](const QString& home) {
        buildSessions(home);
        test::writeFile(home + u"/outside/rollout-x.jsonl"_s, "{}\n");
    };
    const auto link = [](const QString& home) {
        test::makeSymlink(home + u"/outside"_s, home + u"/.codex/sessions/2025/linked"_s);
    };
    // Covers both ways a link can be met: when the watch first goes through the tree, and when an
    // event announces a new entry.
    for (const bool linkedLater : {false, true}) {
        SCOPED_TRACE(linkedLater ? "linked while watched" : "linked before");
        Watching watching([&](const QString& home) {
            buildWithTarget(home);
            if (!linkedLater) {
                link(home);
            }
        });
        if (linkedLater) {
            // The new link is itself a change in a watched folder, so it is reported even though
            // its target is not followed.
            watching.run({{"link made", link, true}});
        }
        watching.settle();
        // Looks at the kernel's list directly: a watch placed through the link would appear there
        // with the target's inode, even before anything changes in the target.
        EXPECT_FALSE(watching.watchedInodes().contains(inodeOf(watching.home / u"outside"_s)));
        // Guards the check above, which an empty or misread list would also pass.
        EXPECT_TRUE(watching.watchedInodes().contains(
            inodeOf(watching.home / u".codex/sessions/2025/01/02"_s)));
        watching.run({
            {"append in the link's target", appendTo(u"outside/rollout-x.jsonl"_s), false},
            {"a folder made in the link's target",
             [](const QString& home) { test::makeFolder(home + u"/outside/2026"_s); }, false},
            {"append in the tree", appendTo(kDayLog), true},
        });
    }
}

TEST(TreeWatchTest, ARootNamedThroughALinkIsWatched) {
    // Dotfile setups keep ~/.codex elsewhere; Codex writes through the link.
    Watching watching([](const QString& home) {
        // Here the link is a parent of the root, unlike the links inside the tree that must not be
        // followed. The append below also goes through ~/.codex.
        test::writeFile(home + u"/dotfiles/codex/sessions/2025/01/02/rollout-a.jsonl"_s, "{}\n");
        test::makeSymlink(home + u"/dotfiles/codex"_s, home + u"/.codex"_s);
    });
    watching.run({{"append", appendTo(kDayLog), true}});
}

TEST(TreeWatchTest, WatchingChangesNothing) {
    // A link, a folder nobody may read and a missing root (archived_sessions), all left as
    // they are: nothing made, opened for writing or given other modes.
    const test::TreeStateOptions withModes{.modes = true, .skipped = {}};
    // Filled at the end of the build function, before the watch starts, so it records the
    // untouched tree.
    QMap<QString, QByteArray> before;
    QString locked;
    Watching watching([&](const QString& home) {
        test::writeFile(home + u'/' + kDayLog, "{}\n");
        test::makeFolder(home + u"/outside/2026"_s);
        test::makeSymlink(home + u"/outside"_s, home + u"/.codex/sessions/linked"_s);
        locked = home + u"/.codex/sessions/locked"_s;
        test::makeFolder(locked);
        ::chmod(encoded(locked).constData(), 0);
        // Taken after the chmod, so the comparison also notices if the watch gave the locked
        // folder its permissions back.
        before = test::treeState(home, withModes);
    });
    watching.settle();
    EXPECT_TRUE(watching.watch->active());
    EXPECT_EQ(test::treeState(watching.home.path(), withModes), before);
    ::chmod(encoded(locked).constData(), 0700);
}

TEST(TreeWatchTest, AfterLostEventsNewFoldersAreWatched) {
    QFile limitFile(u"/proc/sys/fs/inotify/max_queued_events"_s);
    ASSERT_TRUE(limitFile.open(QIODevice::ReadOnly));
    const int limit = limitFile.readAll().trimmed().toInt();
    // Text that is no number turns into 0 and skips the test as well.
    if (limit <= 0 || limit > 100000) {
        GTEST_SKIP() << "the kernel queues " << limit << " events: too many to overflow here";
    }
    Watching watching(buildSessions);
    // Each new file queues two events (created, closed after writing) while nothing reads:
    // the queue overflows, and the new day folder's creation is lost.
    const QString crowd = watching.home / u".codex/sessions/2025/01/02/"_s;
    // This makes 128 events more than fit: with a limit of 16384 it creates 8256 files, which
    // queue 16512 events. The event loop does not run in between, so the watch cannot drain the
    // queue.
    for (int i = 0; i < limit / 2 + 64; ++i) {
        const int fd = ::open(encoded(crowd + QString::number(i)).constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    test::writeFile(watching.home / u".codex/sessions/2026/03/04/rollout-e.jsonl"_s, "{}\n");
    // The overflow alone has to lead to a report, since the events that were lost can no longer be
    // told apart.
    EXPECT_TRUE(test::waitUntil([&] { return watching.reports > 0; }));
    // Passes only if the watch went through the tree again after the loss, because no event ever
    // named this folder.
    watching.run({{"append to the log in the folder made meanwhile",
                   appendTo(u".codex/sessions/2026/03/04/rollout-e.jsonl"_s), true}});
}

TEST(TreeWatchTest, WithoutInotifyNothingIsWatched) {
    test::TempHome home;
    buildSessions(home.path());
    // One watch first, with descriptors to spare: UndefinedBehaviorSanitizer checks a type on
    // its first member call with a pipe of its own, which the full table below would refuse.
    TreeWatch({home / u".codex/sessions"_s});
    // No descriptor left for inotify_init1: the lowest free one is at the limit.
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    // The limit is one above the highest number a new descriptor may get. If 0 to 6 are in use,
    // lowestFree is 7, and with a limit of 7 the next open fails. Descriptors already open keep
    // working, and because only the soft limit drops, it can be raised again.
    lowered.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    // Only the construction happens under the lowered limit; the append and the checks below run
    // with the old one, since they may need descriptors themselves.
    auto watch = std::make_unique<TreeWatch>(QStringList{home / u".codex/sessions"_s});
    ::setrlimit(RLIMIT_NOFILE, &saved);

    // Running out of descriptors must leave a usable object that says it is inactive, not throw or
    // crash.
    EXPECT_FALSE(watch->active());
    int reports = 0;
    QObject::connect(watch.get(), &TreeWatch::changed, [&] { ++reports; });
    append(home / kDayLog);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace vantor::platform
