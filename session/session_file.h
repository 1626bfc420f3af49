// Session files: a recorded window session as plain text, one event per line. The head gives
// the format version, the start-up clock reading, the window's first client size and copies of
// the files start-up loads; then every input the shell delivered, each resize and redraw, and
// one line per drawn frame with the simulation steps it computed and a running check of every
// byte before it. Written as the session goes and flushed at every frame, so a file cut off
// anywhere reads back up to its last whole frame. Only the standard library: the format knows
// nothing of the window or of the simulation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int SESSION_FORMAT_VERSION = 1;
constexpr const char* SESSION_MAGIC = "brinemere-session";
// Bounds a sound file never exceeds; anything beyond is damage, not a bigger session.
constexpr int SESSION_MAX_FRAME_STEPS = 1000;
constexpr int SESSION_MAX_WINDOW_SIDE = 8192;
constexpr int SESSION_MAX_COORDINATE = 1000000;
constexpr size_t SESSION_MAX_COPY_BYTES = 64u << 20;
constexpr size_t SESSION_MAX_NAME_LENGTH = 255;
// A ten-minute session is about 1.5 MB; the limit leaves room for its file copies.
constexpr size_t SESSION_MAX_FILE_BYTES = size_t{256} << 20;
// Bytes of a copied file per data line (76 base64 characters).
constexpr size_t SESSION_BYTES_PER_DATA_LINE = 57;

enum SessionEventKind : int8_t {
    SessionMouseMove = 0,     // a: x, b: y (buffer pixels, y downwards)
    SessionMousePress = 1,    // a: button (0 left, 1 right), b: x, c: y
    SessionMouseRelease = 2,  // as a press
    SessionKey = 3,           // a: virtual-key code
    SessionResize = 4,        // a: width, b: height: the new client size, then resize_screen
    SessionRedraw = 5,        // a drawing without a frame
    SessionFrame = 6,         // a: simulation steps computed, then drawn
    SessionFileCopy = 7,      // a: index into session_type::files
};

struct session_event_type {
    SessionEventKind kind;
    int32_t a, b, c;
};

// A file as the session found it: its bytes, or that there was no such file.
struct session_file_copy_type {
    std::string name;
    bool present;
    std::vector<uint8_t> bytes;
};

struct session_type {
    uint32_t clock_reading = 0;
    int32_t width = 0, height = 0;  // client size at start-up
    std::vector<session_file_copy_type> files;
    // The head's file copies first (head_events of them, written before start-up), then the
    // session. A file without its end line keeps only the events up to its last whole frame.
    std::vector<session_event_type> events;
    size_t head_events = 0;
    long frames = 0;
    bool ended = false;  // the end line was read: the events after the last frame belong to the session
    // Why reading stopped before the file's end ("damaged session file (line N: ...)"), when
    // damage came after whole frames: the session is then those frames. Empty otherwise.
    std::string damage;
};

// Reads a whole session from its bytes. False with a one-line reason when the text is not a
// session of this version, or is damaged before its first whole frame; a cut-off tail is no
// damage, and damage after whole frames keeps them (session_type::damage says where it stopped).
// A session file must be a regular file of at most SESSION_MAX_FILE_BYTES.
bool read_session(const uint8_t* text, size_t length, session_type* session, std::string* problem);
bool read_session_file(const char* path, session_type* session, std::string* problem);

// The writer: one session file at a time, written line by line as the session goes.
// Creates (or empties) the file; false with the reason.
bool open_session_writer(const char* path, std::string* problem);
void write_session_head(uint32_t clock_reading, int width, int height);
// A file as it is now: its bytes, or that there is none (present false).
void write_session_file_copy(const char* name, bool present, const uint8_t* bytes, size_t length);
// Ends the head; the events follow.
void write_session_start();
// One event; a frame line carries the check and is flushed to the file.
void write_session_event(const session_event_type& event);
// The end line after a session closed in order; closes the file. False if any write failed.
bool close_session_writer();
// True once a write has failed: the file then keeps what was written before, and nothing more.
bool session_writer_failed();
// The system's reason for the first failed write ("" while none has failed).
std::string session_writer_failure();

// A name the session may carry: one plain file name in the working folder, no folders.
bool session_file_name_is_plain(const std::string& name);
