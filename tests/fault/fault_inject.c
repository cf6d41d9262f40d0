/* An LD_PRELOAD library that makes one system call of a program fail, as a full disk or a
 * faulty device would, so that tests can watch how the program copes.
 *
 * Configured by environment variables (all optional except FAULT_AT for the failing modes):
 *   VANTOR_FAULT_CALLS  comma-separated call families: write, fsync, rename, mkdir, open,
 *                       unlink, rmdir, chmod, or "all" (the default)
 *   VANTOR_FAULT_PATH   only calls whose path contains this text count (for calls on a
 *                       descriptor, the path the descriptor was opened with); a final "$"
 *                       makes it the end of the path instead
 *   VANTOR_FAULT_MODE   "once": call N fails; "from": call N and every later one fails;
 *                       "full": a full disk, the Nth call that takes space and every later one
 *                       fails (write, fsync, mkdir and creating opens; removals and renames
 *                       still work); "kill": the process is killed with SIGKILL at call N;
 *                       "delay": every matching call waits VANTOR_FAULT_DELAY_MS first;
 *                       "log": nothing fails, every matching call is written to the report
 *   VANTOR_FAULT_AT     N, counted from 1
 *   VANTOR_FAULT_ERRNO  the error number or its name (EIO, ENOSPC, ...); EIO by default
 *   VANTOR_FAULT_REPORT a file that receives one line "hit CALL PATH" when the fault strikes
 *                       (in "delay" mode: when the first delay starts; in "log" mode: one
 *                       line "call CALL PATH" per matching call)
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

/* Each family is one bit, so a set of them fits in one int; all eight together make 255, the value
   used for "all". */
enum family {
    F_WRITE = 1,
    F_FSYNC = 2,
    F_RENAME = 4,
    F_MKDIR = 8,
    F_OPEN = 16,
    F_UNLINK = 32,
    F_RMDIR = 64,
    F_CHMOD = 128
};
/* M_NONE lets every call through; it stays in force when VANTOR_FAULT_MODE is unset or not
   recognised. */
enum mode { M_NONE, M_ONCE, M_FROM, M_FULL, M_KILL, M_DELAY, M_LOG };

/* Filled from the environment by configure() and only read afterwards. path and report point at
   the environment's own strings, so they are not freed. */
static struct {
    int ready;
    int families;
    const char* path;
    enum mode mode;
    long at;
    int error;
    long delayMs;
    const char* report;
} config;

/* Numbers the calls that passed every filter, across all threads of the process; it is the N that
   VANTOR_FAULT_AT refers to. */
static atomic_long counter;
static atomic_int reported;

static int errnoByName(const char* text) {
    static const struct {
        const char* name;
        int value;
    } names[] = {{"EIO", EIO},     {"ENOSPC", ENOSPC}, {"EACCES", EACCES}, {"EPERM", EPERM},
                 {"EROFS", EROFS}, {"EDQUOT", EDQUOT}, {"ENOENT", ENOENT}, {"EEXIST", EEXIST},
                 {"EBUSY", EBUSY}, {"EINTR", EINTR},   {"EMFILE", EMFILE}, {"ENOMEM", ENOMEM}};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        if (strcmp(text, names[i].name) == 0) {
            return names[i].value;
        }
    }
    /* Not a listed name, so the text is read as a number: "28" gives 28. Zero, negative or
       unreadable text falls back to EIO. */
    return atoi(text) > 0 ? atoi(text) : EIO;
}

static int familyByName(const char* name, size_t length) {
    static const struct {
        const char* name;
        int value;
    } names[] = {{"write", F_WRITE}, {"fsync", F_FSYNC}, {"rename", F_RENAME},
                 {"mkdir", F_MKDIR}, {"open", F_OPEN},   {"unlink", F_UNLINK},
                 {"rmdir", F_RMDIR}, {"chmod", F_CHMOD}, {"all", 255}};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        /* name points into a longer list and ends at a comma, not at a null byte. Comparing the
           length as well keeps a mere beginning of a word from matching. */
        if (strlen(names[i].name) == length && strncmp(name, names[i].name, length) == 0) {
            return names[i].value;
        }
    }
    /* An unknown word adds no bit. If the list holds only unknown words, no family is left and no
       fault strikes. */
    return 0;
}

/* Reads the environment at the first intercepted call and returns at once on later ones. The mode
   has to be set before the error, because without VANTOR_FAULT_ERRNO the default is ENOSPC in
   "full" mode and EIO otherwise. */
static void configure(void) {
    if (config.ready) {
        return;
    }
    const char* calls = getenv("VANTOR_FAULT_CALLS");
    config.families = 0;
    if (calls == NULL || *calls == '\0') {
        config.families = 255;
    } else {
        for (const char* p = calls; *p != '\0';) {
            const char* end = strchr(p, ',');
            const size_t length = end ? (size_t)(end - p) : strlen(p);
            config.families |= familyByName(p, length);
            /* Steps over the word and its comma, if there is one. For "write,open" the first pass
               moves 6 characters and the second moves 4, onto the null byte. */
            p += length + (end ? 1 : 0);
        }
    }
    config.path = getenv("VANTOR_FAULT_PATH");
    const char* mode = getenv("VANTOR_FAULT_MODE");
    config.mode = M_NONE;
    if (mode != NULL) {
        if (strcmp(mode, "once") == 0)
            config.mode = M_ONCE;
        else if (strcmp(mode, "from") == 0)
            config.mode = M_FROM;
        else if (strcmp(mode, "full") == 0)
            config.mode = M_FULL;
        else if (strcmp(mode, "kill") == 0)
            config.mode = M_KILL;
        else if (strcmp(mode, "delay") == 0)
            config.mode = M_DELAY;
        else if (strcmp(mode, "log") == 0)
            config.mode = M_LOG;
    }
    const char* at = getenv("VANTOR_FAULT_AT");
    config.at = at ? atol(at) : 0;
    const char* error = getenv("VANTOR_FAULT_ERRNO");
    config.error = error ? errnoByName(error) : (config.mode == M_FULL ? ENOSPC : EIO);
    const char* delay = getenv("VANTOR_FAULT_DELAY_MS");
    config.delayMs = delay ? atol(delay) : 0;
    config.report = getenv("VANTOR_FAULT_REPORT");
    config.ready = 1;
}

/* Finds the next definition of the function after this library, normally the C library's. Calling
   the plain name from its own wrapper would enter that wrapper again without end. */
#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static void writeReport(const char* kind, const char* call, const char* path);

static void note(const char* call, const char* path) {
    /* atomic_exchange returns the old value, so only one caller sees 0 and writes the line, even
       when threads fail together. Later faults strike without a report. */
    if (config.report == NULL || atomic_exchange(&reported, 1)) {
        return;
    }
    writeReport("hit", call, path);
}

static void writeReport(const char* kind, const char* call, const char* path) {
    if (config.report == NULL) {
        return;
    }
    /* The report is opened and written through the real functions; the wrappers would count these
       calls too and could even fail them. */
    int (*realOpen)(const char*, int, ...) =
        (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    ssize_t (*realWrite)(int, const void*, size_t) = REAL(write);
    const int fd = realOpen(config.report, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    char line[PATH_MAX + 64];
    const int n = snprintf(line, sizeof line, "%s %s %s\n", kind, call, path ? path : "");
    if (n > 0) {
        /* snprintf returns the length the whole line would have had, so for a line cut short only
           the characters that were stored are written. */
        realWrite(fd, line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
    }
    close(fd);
}

/* Looks up the descriptor's path through /proc. readlink adds no null byte, so one place is kept
   free for it; on failure the result is an empty string. */
static void descriptorPath(int fd, char* out, size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, out, size - 1);
    out[n > 0 ? n : 0] = '\0';
}

/* Makes the text that VANTOR_FAULT_PATH is compared with. An absolute path, or one relative to the
   working directory, stays as the caller gave it. Otherwise the folder's path goes in front: "a"
   with a descriptor for /tmp/x becomes "/tmp/x/a". */
static void relativePath(int dirfd, const char* path, char* out, size_t size) {
    if (path == NULL) {
        out[0] = '\0';
        return;
    }
    if (path[0] == '/' || dirfd == AT_FDCWD) {
        snprintf(out, size, "%s", path);
        return;
    }
    char folder[PATH_MAX];
    descriptorPath(dirfd, folder, sizeof folder);
    snprintf(out, size, "%s/%s", folder, path);
}

/* Decides the fate of one call: 0 to run it, -1 (errno set) to fail it. `takesSpace` marks
 * the calls that a full disk refuses. */
static int pathMatches(const char* path) {
    if (path == NULL) {
        return 0;
    }
    /* decide() calls this only with a filter that is not empty; with an empty one, length - 1
       would wrap around. */
    const size_t length = strlen(config.path);
    if (config.path[length - 1] != '$') {
        return strstr(path, config.path) != NULL;
    }
    const size_t pathLength = strlen(path);
    /* For ".json$" the length is 6, so the last 5 characters of the path are compared with
       ".json". A shorter path is ruled out first, or the pointer would land before its start. */
    return pathLength >= length - 1 &&
           strncmp(path + pathLength - (length - 1), config.path, length - 1) == 0;
}

static int decide(int family, const char* call, const char* path, int takesSpace) {
    configure();
    if (config.mode == M_NONE || !(config.families & family)) {
        return 0;
    }
    if (config.path != NULL && *config.path != '\0' && !pathMatches(path)) {
        return 0;
    }
    if (config.mode == M_LOG) {
        writeReport("call", call, path);
        return 0;
    }
    if (config.mode == M_DELAY) {
        note(call, path); /* the first delay tells a waiting test that the window is open */
        /* A delay of 1500 ms becomes 1 s and 500,000,000 ns, as the nanosecond part must stay
           below one second. */
        const struct timespec wait = {config.delayMs / 1000, (config.delayMs % 1000) * 1000000L};
        nanosleep(&wait, NULL);
        return 0;
    }
    /* Has to come before the counter, so that on a "full" disk N counts only the calls that take
       space. */
    if (config.mode == M_FULL && !takesSpace) {
        return 0;
    }
    /* The value before the addition is returned, so 1 is added to number the first call 1. With N
       = 3, "once" and "kill" strike at call 3 only, "from" and "full" at 3, 4 and every later one. */
    const long n = atomic_fetch_add(&counter, 1) + 1;
    const int strikes =
        config.mode == M_ONCE || config.mode == M_KILL ? n == config.at : n >= config.at;
    /* Without a positive VANTOR_FAULT_AT nothing strikes; otherwise n >= 0 would hold for every
       call in the "from" and "full" modes. */
    if (!strikes || config.at <= 0) {
        return 0;
    }
    /* The report goes first, because SIGKILL cannot be caught and ends the process before the real
       call has run. */
    note(call, path);
    if (config.mode == M_KILL) {
        kill(getpid(), SIGKILL);
    }
    errno = config.error;
    return -1;
}

static int decideFd(int family, const char* call, int fd, int takesSpace) {
    configure();
    /* decide() tests this again; doing it here spares calls of other families the lookup in /proc. */
    if (config.mode == M_NONE || !(config.families & family)) {
        return 0;
    }
    char path[PATH_MAX];
    descriptorPath(fd, path, sizeof path);
    return decide(family, call, path, takesSpace);
}

static int decideAt(int family, const char* call, int dirfd, const char* name, int takesSpace) {
    configure();
    if (config.mode == M_NONE || !(config.families & family)) {
        return 0;
    }
    char path[PATH_MAX];
    relativePath(dirfd, name, path, sizeof path);
    return decide(family, call, path, takesSpace);
}

/* Callers pass a mode only with flags that can create a file; reading an argument that was not
   passed is undefined. */
static mode_t modeArgument(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(arguments, int) : 0;
}

#define CREATES(flags) (((flags) & (O_CREAT | O_TMPFILE)) != 0)

/* The decision comes first and the real function gets the same arguments after it, so a refused
   open creates no file. */
#define OPEN_WRAPPER(name)                                                \
    int name(const char* path, int flags, ...) {                          \
        va_list arguments;                                                \
        va_start(arguments, flags);                                       \
        const mode_t mode = modeArgument(flags, arguments);               \
        va_end(arguments);                                                \
        if (decideAt(F_OPEN, #name, AT_FDCWD, path, CREATES(flags)) != 0) \
            return -1;                                                    \
        return REAL(name)(path, flags, mode);                             \
    }
#define OPENAT_WRAPPER(name)                                           \
    int name(int dirfd, const char* path, int flags, ...) {            \
        va_list arguments;                                             \
        va_start(arguments, flags);                                    \
        const mode_t mode = modeArgument(flags, arguments);            \
        va_end(arguments);                                             \
        if (decideAt(F_OPEN, #name, dirfd, path, CREATES(flags)) != 0) \
            return -1;                                                 \
        return REAL(name)(dirfd, path, flags, mode);                   \
    }

OPEN_WRAPPER(open)
OPEN_WRAPPER(open64)
OPENAT_WRAPPER(openat)
OPENAT_WRAPPER(openat64)

/* The fortified forms that glibc's headers route opens without a mode to. */
int __open_2(const char* path, int flags) {
    if (decideAt(F_OPEN, "__open_2", AT_FDCWD, path, CREATES(flags)) != 0)
        return -1;
    /* The two-argument form carries no mode, so the plain function can serve it. The report still
       shows the name of the form that was called. */
    return REAL(open)(path, flags);
}
int __open64_2(const char* path, int flags) {
    if (decideAt(F_OPEN, "__open64_2", AT_FDCWD, path, CREATES(flags)) != 0)
        return -1;
    return REAL(open64)(path, flags);
}
int __openat_2(int dirfd, const char* path, int flags) {
    if (decideAt(F_OPEN, "__openat_2", dirfd, path, CREATES(flags)) != 0)
        return -1;
    return REAL(openat)(dirfd, path, flags);
}
int __openat64_2(int dirfd, const char* path, int flags) {
    if (decideAt(F_OPEN, "__openat64_2", dirfd, path, CREATES(flags)) != 0)
        return -1;
    return REAL(openat64)(dirfd, path, flags);
}
int creat(const char* path, mode_t mode) {
    /* creat has no flags to inspect and may always make a file, so it counts as taking space. */
    if (decideAt(F_OPEN, "creat", AT_FDCWD, path, 1) != 0)
        return -1;
    return REAL(creat)(path, mode);
}
int creat64(const char* path, mode_t mode) {
    if (decideAt(F_OPEN, "creat64", AT_FDCWD, path, 1) != 0)
        return -1;
    return REAL(creat64)(path, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
    if (decideFd(F_WRITE, "write", fd, 1) != 0)
        return -1;
    return REAL(write)(fd, data, size);
}
ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
    if (decideFd(F_WRITE, "pwrite64", fd, 1) != 0)
        return -1;
    return REAL(pwrite64)(fd, data, size, offset);
}
int fsync(int fd) {
    if (decideFd(F_FSYNC, "fsync", fd, 1) != 0)
        return -1;
    return REAL(fsync)(fd);
}
int fdatasync(int fd) {
    if (decideFd(F_FSYNC, "fdatasync", fd, 1) != 0)
        return -1;
    return REAL(fdatasync)(fd);
}

int rename(const char* from, const char* to) {
    /* Only the old path is compared with VANTOR_FAULT_PATH, here and in the two variants below; a
       filter that fits just the new name does not strike. */
    if (decideAt(F_RENAME, "rename", AT_FDCWD, from, 0) != 0)
        return -1;
    return REAL(rename)(from, to);
}
int renameat(int fromDir, const char* from, int toDir, const char* to) {
    if (decideAt(F_RENAME, "renameat", fromDir, from, 0) != 0)
        return -1;
    return REAL(renameat)(fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    if (decideAt(F_RENAME, "renameat2", fromDir, from, 0) != 0)
        return -1;
    return REAL(renameat2)(fromDir, from, toDir, to, flags);
}

int mkdir(const char* path, mode_t mode) {
    if (decideAt(F_MKDIR, "mkdir", AT_FDCWD, path, 1) != 0)
        return -1;
    return REAL(mkdir)(path, mode);
}
int mkdirat(int dirfd, const char* path, mode_t mode) {
    if (decideAt(F_MKDIR, "mkdirat", dirfd, path, 1) != 0)
        return -1;
    return REAL(mkdirat)(dirfd, path, mode);
}

int unlink(const char* path) {
    if (decideAt(F_UNLINK, "unlink", AT_FDCWD, path, 0) != 0)
        return -1;
    return REAL(unlink)(path);
}
int unlinkat(int dirfd, const char* path, int flags) {
    /* unlinkat removes folders as well as files, so the flag picks the family; "rmdir" therefore
       covers this call and rmdir() alike. */
    const int family = (flags & AT_REMOVEDIR) ? F_RMDIR : F_UNLINK;
    if (decideAt(family, "unlinkat", dirfd, path, 0) != 0)
        return -1;
    return REAL(unlinkat)(dirfd, path, flags);
}
int rmdir(const char* path) {
    if (decideAt(F_RMDIR, "rmdir", AT_FDCWD, path, 0) != 0)
        return -1;
    return REAL(rmdir)(path);
}

int chmod(const char* path, mode_t mode) {
    /* The final 0 lets mode changes through on a "full" disk and keeps them out of its count. */
    if (decideAt(F_CHMOD, "chmod", AT_FDCWD, path, 0) != 0)
        return -1;
    return REAL(chmod)(path, mode);
}
int fchmod(int fd, mode_t mode) {
    if (decideFd(F_CHMOD, "fchmod", fd, 0) != 0)
        return -1;
    return REAL(fchmod)(fd, mode);
}
int fchmodat(int dirfd, const char* path, mode_t mode, int flags) {
    if (decideAt(F_CHMOD, "fchmodat", dirfd, path, 0) != 0)
        return -1;
    return REAL(fchmodat)(dirfd, path, mode, flags);
}
