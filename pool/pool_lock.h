// Which running program writes a pool file: a window's autosave belongs to one window at a time.
// The lock is a file "<pool file>.in-use" beside it that holds the owner's process id as one
// decimal line. The owner keeps a system lock on that file for as long as it runs, so the lock of
// a program that has ended in any way (closed, killed, crashed) is stale at once and is taken over
// by the next program that asks; the process id only tells the others whom they wait for.
#pragma once

#include <cstddef>

constexpr const char* POOL_LOCK_SUFFIX = ".in-use";
// The most locks one program holds at once (its autosave, or its own name beside another's).
constexpr int MAX_POOL_LOCKS = 4;

struct pool_lock_outcome {
    bool held;   // this program holds the lock now
    long owner;  // when not held: the process that holds it (0 when its file gives none)
    int error;   // when neither: the error number that kept the lock file from being made
};

// Takes the lock of `pool_name` for this program (taking over a stale one); held is false when a
// running program holds it, or when the lock file cannot be made (error says why).
pool_lock_outcome lock_pool_file(const char* pool_name);
// Gives back every lock this program holds and removes their files.
void unlock_pool_files();
// In a child process (fork): the parent's locks are the parent's; the child forgets them without
// touching their files.
void forget_inherited_pool_locks();
// A name of this program's own beside `pool_name`: the first "<stem>-<k><extension>" (k = 2, 3,
// ...; "recent_pool_version_4-2.brm") with no pool or families file of that name and whose lock
// this program takes. False when none of the first 999 can be had.
bool lock_pool_name_of_its_own(const char* pool_name, char* own_name, size_t capacity);
// "<stem><mark><extension>": the extension is the last ".xyz" of the file name, if any.
void name_beside(const char* pool_name, const char* mark, char* name, size_t capacity);
