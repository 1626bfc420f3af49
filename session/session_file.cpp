// Session files: the writer keeps the running check of every byte it wrote, the reader checks
// each line's form and ranges and every frame's check, and keeps only whole frames.
#include "session/session_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <concepts>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string_view>

#ifdef _WIN32
#include "pool/save_load_win32.h"
#endif

namespace {

constexpr uint32_t FNV_OFFSET = 2166136261u;
constexpr uint32_t FNV_PRIME = 16777619u;
constexpr const char* BASE64_DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int MAX_FIELDS = 5;

uint32_t hash_bytes(uint32_t hash, const char* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        hash ^= static_cast<uint8_t>(bytes[i]);
        hash *= FNV_PRIME;
    }
    return hash;
}

// --- writer ----------------------------------------------------------------------------------

struct session_writer_type {
    std::FILE* file;
    uint32_t check;  // of every byte written so far
    bool failed;
    int error;  // errno of the first failed write
};

session_writer_type writer = {nullptr, FNV_OFFSET, false, 0};

// Windows keeps the last error of an earlier failed call until another call fails.
void before_a_write() {
#ifdef _WIN32
    windows_clear_last_error();
#endif
}

void note_write_failure() {
#ifdef _WIN32
    if (!writer.failed) writer.error = windows_write_error_number(errno);
#else
    if (!writer.failed) writer.error = errno;
#endif
    writer.failed = true;
}

// One whole line (without its newline), added to the check. After the first failed write
// nothing more goes to the file: bytes lost in the middle of a line must not be followed by
// later lines, so what the file holds stays a readable prefix of the session.
void write_line(const char* text, size_t length) {
    if (writer.file == nullptr || writer.failed) return;
    writer.check = hash_bytes(writer.check, text, length);
    writer.check = hash_bytes(writer.check, "\n", 1);
    before_a_write();
    if (std::fwrite(text, 1, length, writer.file) != length || std::fputc('\n', writer.file) == EOF)
        note_write_failure();
}

// A line put together from words and numbers; each number is formatted by its own type, so
// the text is the same whatever width `long` has on the platform.
struct line_text {
    char text[96];
    size_t length;
};

void append_separator(line_text& line) {
    if (line.length > 0) line.text[line.length++] = ' ';
}

line_text& append_word(line_text& line, std::string_view word) {
    append_separator(line);
    std::memcpy(line.text + line.length, word.data(), word.size());
    line.length += word.size();
    return line;
}

template <std::integral Number>
line_text& append_number(line_text& line, Number number) {
    append_separator(line);
    const std::to_chars_result written = std::to_chars(line.text + line.length, std::end(line.text), number);
    line.length = static_cast<size_t>(written.ptr - line.text);
    return line;
}

// Eight lower-case hex digits, leading zeros kept.
line_text& append_check(line_text& line, uint32_t check) {
    append_separator(line);
    for (int shift = 28; shift >= 0; shift -= 4)
        line.text[line.length++] = "0123456789abcdef"[(check >> shift) & 15];
    return line;
}

void write_line(const line_text& line) {
    write_line(line.text, line.length);
}

// Each number of an event, after its tag.
void write_event_line(const char* tag, std::initializer_list<int32_t> numbers) {
    line_text line{{}, 0};
    append_word(line, tag);
    for (int32_t number : numbers) append_number(line, number);
    write_line(line);
}

// A line that vouches for everything before it, flushed so a crash keeps it.
void write_checked_line(line_text line) {
    append_check(line, writer.check);
    write_line(line);
    before_a_write();
    if (writer.file != nullptr && !writer.failed && std::fflush(writer.file) != 0) note_write_failure();
}

void encode_base64(const uint8_t* bytes, size_t length, char* out) {
    size_t o = 0;
    for (size_t i = 0; i < length; i += 3) {
        const uint32_t b0 = bytes[i];
        const uint32_t b1 = i + 1 < length ? bytes[i + 1] : 0;
        const uint32_t b2 = i + 2 < length ? bytes[i + 2] : 0;
        const uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
        out[o++] = BASE64_DIGITS[(triple >> 18) & 63];
        out[o++] = BASE64_DIGITS[(triple >> 12) & 63];
        out[o++] = i + 1 < length ? BASE64_DIGITS[(triple >> 6) & 63] : '=';
        out[o++] = i + 2 < length ? BASE64_DIGITS[triple & 63] : '=';
    }
    out[o] = '\0';
}

// --- reader ----------------------------------------------------------------------------------

int base64_value(char c) {
    const char* at = c == '\0' ? nullptr : std::strchr(BASE64_DIGITS, c);
    return at == nullptr ? -1 : static_cast<int>(at - BASE64_DIGITS);
}

// Decodes exactly `expected` bytes from one data line's characters, as the writer wrote them.
bool decode_base64(std::string_view text, size_t expected, std::vector<uint8_t>* out) {
    if (text.size() != (expected + 2) / 3 * 4) return false;
    for (size_t i = 0, produced = 0; i < text.size(); i += 4) {
        int v[4];
        for (int k = 0; k < 4; ++k) v[k] = base64_value(text[i + k]);
        const size_t here = std::min<size_t>(3, expected - produced);
        if (v[0] < 0 || v[1] < 0 || (here > 1 && v[2] < 0) || (here > 2 && v[3] < 0)) return false;
        if ((here < 3 && text[i + 3] != '=') || (here < 2 && text[i + 2] != '=')) return false;
        const uint32_t triple = (static_cast<uint32_t>(v[0]) << 18) | (static_cast<uint32_t>(v[1]) << 12) |
                                (static_cast<uint32_t>(here > 1 ? v[2] : 0) << 6) |
                                static_cast<uint32_t>(here > 2 ? v[3] : 0);
        const uint8_t decoded[3] = {static_cast<uint8_t>(triple >> 16), static_cast<uint8_t>(triple >> 8),
                                    static_cast<uint8_t>(triple)};
        // Bits the writer left zero must be zero: one text per byte string.
        for (size_t k = here; k < 3; ++k)
            if (decoded[k] != 0) return false;
        out->insert(out->end(), decoded, decoded + here);
        produced += here;
    }
    return true;
}

// Splits a line at single spaces; false when there are more than MAX_FIELDS fields or an empty one.
bool split_fields(std::string_view line, std::string_view* fields, int* count) {
    *count = 0;
    size_t start = 0;
    while (true) {
        const size_t space = line.find(' ', start);
        const std::string_view field =
            line.substr(start, space == std::string_view::npos ? space : space - start);
        if (field.empty() || *count == MAX_FIELDS) return false;
        fields[(*count)++] = field;
        if (space == std::string_view::npos) return true;
        start = space + 1;
    }
}

// A decimal number in [low, high]: an optional minus, digits, no leading zeros beyond "0".
bool parse_number(std::string_view text, long long low, long long high, long long* value) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 12 || (digits.size() > 1 && digits[0] == '0')) return false;
    long long v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    v = negative ? -v : v;
    if (negative && v == 0) return false;
    *value = v;
    return v >= low && v <= high;
}

bool parse_check(std::string_view text, uint32_t* check) {
    if (text.size() != 8) return false;
    uint32_t v = 0;
    for (char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1);
        if (digit < 0) return false;
        v = v * 16 + static_cast<uint32_t>(digit);
    }
    *check = v;
    return true;
}

struct session_reader_type {
    const char* text;
    size_t length;
    size_t position;  // start of the next line
    long line_number;
    uint32_t check;       // of every byte before the next line
    uint32_t line_check;  // of every byte before the line being read
    session_type* session;
    std::vector<session_event_type> pending;  // events of a frame not yet complete
    std::string problem;
    bool cut;  // the text ends inside a file copy
    // What the last check vouched for: a frame line's own steps are covered by the next check, so
    // the events up to the frame before it, and that many frames.
    size_t vouched_events;
    long vouched_frames;
};

// The next whole line; false at the end or before a cut-off last line.
bool next_line(session_reader_type& r, std::string_view* line) {
    if (r.position >= r.length) return false;
    const void* newline = std::memchr(r.text + r.position, '\n', r.length - r.position);
    if (newline == nullptr) return false;
    const size_t end = static_cast<size_t>(static_cast<const char*>(newline) - r.text);
    *line = std::string_view(r.text + r.position, end - r.position);
    ++r.line_number;
    return true;
}

// Moves past the line just read, adding it to the check.
void consume_line(session_reader_type& r, std::string_view line) {
    r.line_check = r.check;
    r.check = hash_bytes(r.check, line.data(), line.size() + 1);
    r.position += line.size() + 1;
}

bool damaged(session_reader_type& r, const char* what) {
    r.problem = "damaged session file (line " + std::to_string(r.line_number) + ": " + what + ")";
    return false;
}

bool read_magic(session_reader_type& r) {
    std::string_view line;
    const std::string magic = std::string(SESSION_MAGIC) + " ";
    if (!next_line(r, &line) || line.substr(0, magic.size()) != magic) {
        r.problem = "not a Brinemere session file";
        return false;
    }
    long long version = 0;
    if (!parse_number(line.substr(magic.size()), 1, 1000000, &version)) {
        r.problem = "not a Brinemere session file";
        return false;
    }
    if (version != SESSION_FORMAT_VERSION) {
        r.problem = "session format version " + std::to_string(version) + " (this program reads version " +
                    std::to_string(SESSION_FORMAT_VERSION) + ")";
        return false;
    }
    consume_line(r, line);
    return true;
}

// "file NAME LENGTH" and its data lines, or "missing NAME"; adds the copy as an event.
bool read_file_copy(session_reader_type& r, const std::string_view* fields, int count) {
    const bool present = fields[0] == "file";
    long long length = 0;
    if (count != (present ? 3 : 2)) return damaged(r, "a file copy needs a name and, if present, a length");
    if (!session_file_name_is_plain(std::string(fields[1]))) return damaged(r, "not a plain file name");
    if (present && !parse_number(fields[2], 0, static_cast<long long>(SESSION_MAX_COPY_BYTES), &length))
        return damaged(r, "file length out of range");
    session_file_copy_type copy{std::string(fields[1]), present, {}};
    copy.bytes.reserve(static_cast<size_t>(length));
    while (copy.bytes.size() < static_cast<size_t>(length)) {
        std::string_view line;
        if (!next_line(r, &line)) {
            r.cut = true;  // like any unfinished frame, dropped
            return true;
        }
        const size_t here =
            std::min(SESSION_BYTES_PER_DATA_LINE, static_cast<size_t>(length) - copy.bytes.size());
        if (line.substr(0, 2) != "b " || !decode_base64(line.substr(2), here, &copy.bytes))
            return damaged(r, "bad data line of a file copy");
        consume_line(r, line);
    }
    r.pending.push_back({SessionFileCopy, static_cast<int32_t>(r.session->files.size()), 0, 0});
    r.session->files.push_back(std::move(copy));
    return true;
}

struct event_form_type {
    const char* tag;
    SessionEventKind kind;
    int fields;  // after the tag
};

constexpr event_form_type EVENT_FORMS[] = {
    {"m", SessionMouseMove, 2}, {"p", SessionMousePress, 3}, {"r", SessionMouseRelease, 3},
    {"k", SessionKey, 1},       {"s", SessionResize, 2},     {"d", SessionRedraw, 0},
};

// The ranges of an event's numbers, in field order.
void event_ranges(SessionEventKind kind, long long* low, long long* high) {
    constexpr long long C = SESSION_MAX_COORDINATE;
    switch (kind) {
        case SessionMousePress:
        case SessionMouseRelease:
            low[0] = 0, high[0] = 1, low[1] = low[2] = -C, high[1] = high[2] = C;
            break;
        case SessionKey:
            low[0] = 1, high[0] = 65535;
            break;
        case SessionResize:
            low[0] = low[1] = 0, high[0] = high[1] = SESSION_MAX_WINDOW_SIDE;
            break;
        default:  // mouse move
            low[0] = low[1] = -C, high[0] = high[1] = C;
            break;
    }
}

bool read_input_event(session_reader_type& r, const event_form_type& form, const std::string_view* fields,
                      int count) {
    if (count != form.fields + 1) return damaged(r, "wrong number of fields");
    long long low[3] = {0, 0, 0}, high[3] = {0, 0, 0}, value[3] = {0, 0, 0};
    event_ranges(form.kind, low, high);
    for (int k = 0; k < form.fields; ++k)
        if (!parse_number(fields[k + 1], low[k], high[k], &value[k]))
            return damaged(r, "number out of range");
    r.pending.push_back({form.kind, static_cast<int32_t>(value[0]), static_cast<int32_t>(value[1]),
                         static_cast<int32_t>(value[2])});
    return true;
}

// A frame or the end: the check must match; the pending events become the session's.
bool read_checked_line(session_reader_type& r, const std::string_view* fields, int count) {
    const bool frame = fields[0] == "f";
    long long steps = 0;
    uint32_t check = 0;
    if (count != (frame ? 3 : 2)) return damaged(r, "wrong number of fields");
    if (frame && !parse_number(fields[1], 0, SESSION_MAX_FRAME_STEPS, &steps))
        return damaged(r, "steps out of range");
    if (!parse_check(fields[count - 1], &check)) return damaged(r, "bad check");
    if (check != r.line_check) return damaged(r, "check does not match the lines before it");
    r.vouched_events = r.session->events.size();
    r.vouched_frames = r.session->frames;
    if (frame) r.pending.push_back({SessionFrame, static_cast<int32_t>(steps), 0, 0});
    r.session->events.insert(r.session->events.end(), r.pending.begin(), r.pending.end());
    r.pending.clear();
    if (frame) ++r.session->frames;
    r.session->ended = !frame;
    if (r.session->ended) {
        r.vouched_events = r.session->events.size();
        r.vouched_frames = r.session->frames;
    }
    return true;
}

// One line of the body; false on damage.
bool read_body_line(session_reader_type& r, std::string_view line) {
    std::string_view fields[MAX_FIELDS];
    int count = 0;
    if (!split_fields(line, fields, &count)) return damaged(r, "not one event");
    if (fields[0] == "f" || fields[0] == "end") return read_checked_line(r, fields, count);
    if (fields[0] == "file" || fields[0] == "missing") return read_file_copy(r, fields, count);
    for (const event_form_type& form : EVENT_FORMS)
        if (fields[0] == form.tag) return read_input_event(r, form, fields, count);
    return damaged(r, "unknown event");
}

// The head after the magic line: clock, window, the start-up file copies, start.
bool read_head(session_reader_type& r) {
    std::string_view fields[MAX_FIELDS];
    int count = 0;
    long long clock = 0, width = 0, height = 0;
    std::string_view line;
    if (!next_line(r, &line) || !split_fields(line, fields, &count) || count != 2 || fields[0] != "clock" ||
        !parse_number(fields[1], 0, UINT32_MAX, &clock))
        return damaged(r, "no clock line");
    consume_line(r, line);
    if (!next_line(r, &line) || !split_fields(line, fields, &count) || count != 3 || fields[0] != "window" ||
        !parse_number(fields[1], 0, SESSION_MAX_WINDOW_SIDE, &width) ||
        !parse_number(fields[2], 0, SESSION_MAX_WINDOW_SIDE, &height))
        return damaged(r, "no window line");
    consume_line(r, line);
    r.session->clock_reading = static_cast<uint32_t>(clock);
    r.session->width = static_cast<int32_t>(width);
    r.session->height = static_cast<int32_t>(height);
    while (next_line(r, &line)) {
        consume_line(r, line);
        if (line == "start") {
            r.session->events = r.pending;
            r.session->head_events = r.pending.size();
            r.pending.clear();
            return true;
        }
        if (!split_fields(line, fields, &count) || (fields[0] != "file" && fields[0] != "missing"))
            return damaged(r, "the head holds only file copies");
        if (!read_file_copy(r, fields, count)) return false;
        if (r.cut) break;
    }
    r.problem = "session file cut off before the session started";
    return false;
}

}  // namespace

bool session_file_name_is_plain(const std::string& name) {
    if (name.empty() || name.size() > SESSION_MAX_NAME_LENGTH || name[0] == '.') return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-'))
            return false;
    return true;
}

bool read_session(const uint8_t* text, size_t length, session_type* session, std::string* problem) {
    *session = session_type{};
    session_reader_type r{reinterpret_cast<const char*>(text),
                          length,
                          0,
                          0,
                          FNV_OFFSET,
                          FNV_OFFSET,
                          session,
                          {},
                          {},
                          false,
                          0,
                          0};
    bool sound = read_magic(r) && read_head(r);
    const bool head_read = sound;
    std::string_view line;
    while (sound && !r.cut && next_line(r, &line)) {
        if (session->ended) {
            sound = damaged(r, "lines after the end");
            break;
        }
        consume_line(r, line);
        sound = read_body_line(r, line);
    }
    if (sound) return true;
    // Damage after checked frames (a disk that filled during the recording, say) costs only what
    // follows them: those frames replay as they were recorded.
    if (head_read && r.vouched_frames > 0) {
        session->events.resize(r.vouched_events);
        session->frames = r.vouched_frames;
        session->damage = r.problem;
        return true;
    }
    *problem = r.problem;
    *session = session_type{};
    return false;
}

namespace {

std::string too_large_for_a_session() {
    return "larger than " + std::to_string(SESSION_MAX_FILE_BYTES >> 20) + " MB: not a session file";
}

// The whole file, when it is a regular file no larger than the limit.
bool read_bounded_file(const char* path, std::vector<uint8_t>* bytes, std::string* problem) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        *problem = "not a regular file";
        return false;
    }
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > SESSION_MAX_FILE_BYTES) {
        *problem = too_large_for_a_session();
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        *problem = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    uint8_t block[65536];
    size_t got = 0;
    while (bytes->size() <= SESSION_MAX_FILE_BYTES && (got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes->insert(bytes->end(), block, block + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (bytes->size() > SESSION_MAX_FILE_BYTES) {
        *problem = too_large_for_a_session();
        return false;
    }
    if (failed) *problem = "cannot be read";
    return !failed;
}

}  // namespace

bool read_session_file(const char* path, session_type* session, std::string* problem) {
    std::vector<uint8_t> bytes;
    if (!read_bounded_file(path, &bytes, problem)) return false;
    return read_session(bytes.data(), bytes.size(), session, problem);
}

bool open_session_writer(const char* path, std::string* problem) {
    writer = {std::fopen(path, "wb"), FNV_OFFSET, false, 0};
    if (writer.file != nullptr) return true;
    *problem = std::string("cannot be written: ") + std::strerror(errno);
    return false;
}

void write_session_head(uint32_t clock_reading, int width, int height) {
    line_text magic{{}, 0};
    write_line(append_number(append_word(magic, SESSION_MAGIC), SESSION_FORMAT_VERSION));
    line_text clock{{}, 0};
    write_line(append_number(append_word(clock, "clock"), clock_reading));
    write_event_line("window", {width, height});
}

void write_session_file_copy(const char* name, bool present, const uint8_t* bytes, size_t length) {
    std::string line = std::string(present ? "file " : "missing ") + name;
    if (present) line += " " + std::to_string(length);
    write_line(line.data(), line.size());
    char data[2 + (SESSION_BYTES_PER_DATA_LINE + 2) / 3 * 4 + 1] = "b ";
    for (size_t at = 0; present && at < length; at += SESSION_BYTES_PER_DATA_LINE) {
        encode_base64(bytes + at, std::min(SESSION_BYTES_PER_DATA_LINE, length - at), data + 2);
        write_line(data, std::strlen(data));
    }
}

void write_session_start() {
    write_line("start", 5);
}

void write_session_event(const session_event_type& event) {
    switch (event.kind) {
        case SessionMouseMove:
            write_event_line("m", {event.a, event.b});
            break;
        case SessionMousePress:
            write_event_line("p", {event.a, event.b, event.c});
            break;
        case SessionMouseRelease:
            write_event_line("r", {event.a, event.b, event.c});
            break;
        case SessionKey:
            write_event_line("k", {event.a});
            break;
        case SessionResize:
            write_event_line("s", {event.a, event.b});
            break;
        case SessionRedraw:
            write_line("d", 1);
            break;
        case SessionFrame: {
            line_text frame{{}, 0};
            write_checked_line(append_number(append_word(frame, "f"), event.a));
            break;
        }
        case SessionFileCopy:  // copies are written with their bytes, by write_session_file_copy
            break;
    }
}

bool close_session_writer() {
    if (writer.file == nullptr) return false;
    line_text end{{}, 0};
    write_checked_line(append_word(end, "end"));
    before_a_write();
    if (std::fclose(writer.file) != 0) note_write_failure();
    writer.file = nullptr;
    return !writer.failed;
}

bool session_writer_failed() {
    return writer.failed;
}

std::string session_writer_failure() {
    return writer.failed ? std::strerror(writer.error) : "";
}
