/*
 * Turns a recorded run into a compact byte string and back, and moves those bytes to and from
 * disk. The encoder stores an input as its difference from what QuietStep predicts from the input
 * before it, and the decoder rebuilds it with the same prediction, so the two must change
 * together. A checksum over all earlier bytes closes the file. Decoding checks each field before
 * using it and ends at the first problem with a message and an empty result. Writing goes through
 * a temporary file, so a failed write leaves an earlier recording in place.
 */
#include "replay/ReplayFile.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace twinfall {

using engine::StepInput;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

namespace {

constexpr char kMagic[4] = {'T', 'W', 'F', 'R'};

// Entry flags.
constexpr uint8_t kDown = 1, kUp = 2, kHeld = 4, kBack = 8, kPointer = 16, kTouches = 32, kAnswer = 128;
// Settings flags.
constexpr uint8_t kStandard = 1, kAdditional = 2, kLife1 = 4;

/// Positions beyond this many pixels from the origin are not from a screen.
constexpr float kMaxCoordinate = 1.0e6f;

// Appends fields to a growing buffer. Each method has a counterpart in Reader that must stay its
// exact inverse.
class Writer {
public:
    std::vector<uint8_t> out;
    void Byte(uint8_t b) { out.push_back(b); }
    // Seven bits per byte, lowest first, with the high bit set while more bytes follow: 300
    // becomes 0xAC 0x02.
    void Varint(uint64_t v) {
        while (v >= 0x80) {
            out.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<uint8_t>(v));
    }
    // Zigzag order keeps small negative numbers short: 0, -1, 1, -2 become 0, 1, 2, 3.
    void Signed(int64_t v) { Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    void Fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    /// Whole pixels (what devices report) in a byte or two; anything else exactly, as its bits.
    void Coordinate(float x) {
        // Bit 0 tells the two forms apart, and bit 1 is the sign of a whole number: 300 is stored
        // as 1200, and -5 as 22. Negative zero takes the exact form, because the test x < 0 would
        // lose its sign.
        if (x == std::floor(x) && std::abs(x) <= kMaxCoordinate && !(x == 0.0f && std::signbit(x))) {
            const auto magnitude = static_cast<uint64_t>(std::abs(x));
            Varint((magnitude << 2) | (x < 0.0f ? 2u : 0u));
        } else {
            uint32_t bits = 0;
            std::memcpy(&bits, &x, sizeof bits);
            Varint((static_cast<uint64_t>(bits) << 1) | 1u);
        }
    }
};

// Reads from a range it does not own, so the bytes must outlive it. A failure sticks: from then on
// the reads yield zeros, which lets a caller read several fields and check failed() once.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool failed() const { return failed_; }
    size_t left() const { return static_cast<size_t>(end_ - p_); }
    uint8_t Byte() {
        if (p_ >= end_) return Fail(), 0;
        return *p_++;
    }
    // Ten groups of seven bits cover 64 bits. If the tenth byte still announces another, the read
    // fails instead of going on.
    uint64_t Varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = Byte();
            if (failed_) return 0;
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        return Fail(), 0;
    }
    // Undoes the zigzag: 3 gives 1 ^ -1, which is -2.
    int64_t Signed() {
        const uint64_t v = Varint();
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    uint64_t Fixed(int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(Byte()) << (8 * i);
        return v;
    }
    // False has two causes: with failed() set the bytes ran out, otherwise the value is out of
    // range. DecodeReplay words its error by that difference.
    bool Coordinate(float& x) {
        const uint64_t v = Varint();
        if (failed_) return false;
        if (v & 1) {
            // The exact form has 32 bits of float above the tag bit, so anything from bit 33 up is
            // refused rather than cut off.
            if (v >> 33) return false;
            const auto bits = static_cast<uint32_t>(v >> 1);
            std::memcpy(&x, &bits, sizeof x);
        } else {
            const uint64_t magnitude = v >> 2;
            if (magnitude > static_cast<uint64_t>(kMaxCoordinate)) return false;
            x = static_cast<float>(magnitude);
            if (v & 2) x = -x;
        }
        // The exact form can carry any bit pattern, including NaN and infinity, so the limit is
        // tested again here.
        return std::isfinite(x) && std::abs(x) <= kMaxCoordinate;
    }
    void Fail() { failed_ = true; }

private:
    const uint8_t* p_;
    const uint8_t* end_;
    bool failed_ = false;
};

// Compares just the fields that are recorded, in list order. The same fingers in another order
// count as different.
bool SameTouches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].fingerId != b[i].fingerId || a[i].phase != b[i].phase || a[i].position.x != b[i].position.x ||
            a[i].position.y != b[i].position.y) {
            return false;
        }
    }
    return true;
}

bool PointerCounts(const StepInput& s) { return s.down || s.up || s.held; }

// Built on the first call and then shared. Each entry is the CRC step of one byte value, worked
// out bit by bit with the reflected CRC-32 polynomial.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

}  // namespace

// The standard CRC-32, with the register inverted at the start and the end. Empty input gives 0,
// and the text "123456789" gives 0xCBF43926.
uint32_t Crc32(const uint8_t* data, size_t size) {
    const auto& table = CrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Also the prediction that both EncodeReplay and DecodeReplay build on, so a change here alters
// what existing files mean. The pointer is carried over even when it is not held.
StepInput QuietStep(const StepInput& previous) {
    StepInput s;
    s.held = previous.held;
    s.pointer = previous.pointer;
    for (const Touch& t : previous.touches) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        Touch still = t;
        still.phase = TouchPhase::Stationary;
        s.touches.push_back(still);
    }
    return s;
}

bool SameStep(const StepInput& a, const StepInput& b) {
    if (a.down != b.down || a.up != b.up || a.held != b.held || a.back != b.back) return false;
    if (PointerCounts(a) && (a.pointer.x != b.pointer.x || a.pointer.y != b.pointer.y)) return false;
    return SameTouches(a.touches, b.touches);
}

// The order of the writes is the format, and DecodeReplay reads in the same order. Entries must be
// sorted by step, since only the distance between them is stored.
std::vector<uint8_t> EncodeReplay(const ReplayFile& file) {
    Writer w;
    for (char c : kMagic) w.Byte(static_cast<uint8_t>(c));
    w.Fixed(ReplayFile::kVersion, 2);
    const std::string version = file.gameVersion.substr(0, kMaxGameVersionLength);
    w.Varint(version.size());
    for (char c : version) w.Byte(static_cast<uint8_t>(c));
    w.Fixed(file.seed, 8);
    const ReplaySettings& s = file.settings;
    uint8_t flags = (s.standardLevels ? kStandard : 0) | (s.additionalLevels ? kAdditional : 0);
    // The three point lives take the bits 4, 8 and 16.
    for (int i = 0; i < 3; ++i) flags |= s.pointLife[i] ? static_cast<uint8_t>(kLife1 << i) : 0;
    w.Byte(flags);
    w.Signed(s.baseLives);
    uint32_t speedBits = 0;
    // The speed is kept as its raw bits, so that playback starts from exactly the same value.
    std::memcpy(&speedBits, &s.objectsSpeed, sizeof speedBits);
    w.Fixed(speedBits, 4);
    w.Signed(file.summary.score);
    w.Signed(file.summary.level);
    w.Signed(file.summary.livesLost);
    w.Varint(file.summary.steps);
    w.Varint(file.entries.size());
    uint32_t step = 0;
    StepInput previous;
    for (const ReplayEntry& e : file.entries) {
        // Steps 5, 5 and 12 are stored as 5, 0 and 7. An earlier step after a later one would wrap
        // to a huge distance.
        w.Varint(e.step - step);
        step = e.step;
        if (e.kind == ReplayEntry::Kind::Answer) {
            w.Byte(static_cast<uint8_t>(kAnswer | (e.continued ? 1 : 0)));
            // Leaves previous alone, so the next input is still compared with the last input and
            // not with the answer.
            continue;
        }
        const StepInput& in = e.input;
        // The position is written when a press starts to count or has moved while counting. A
        // pointer that merely hovers costs nothing.
        const bool pointer = PointerCounts(in) && (!PointerCounts(previous) || in.pointer.x != previous.pointer.x ||
                                                   in.pointer.y != previous.pointer.y);
        // A finger at rest matches the prediction and is left out. One that vanishes without an
        // end phase differs from it, so a list with a count of 0 is written.
        const bool touches = !SameTouches(in.touches, QuietStep(previous).touches);
        w.Byte(static_cast<uint8_t>((in.down ? kDown : 0) | (in.up ? kUp : 0) | (in.held ? kHeld : 0) |
                                    (in.back ? kBack : 0) | (pointer ? kPointer : 0) | (touches ? kTouches : 0)));
        if (pointer) {
            w.Coordinate(in.pointer.x);
            w.Coordinate(in.pointer.y);
        }
        if (touches) {
            const size_t n = std::min(in.touches.size(), kMaxTouchesPerStep);
            w.Varint(n);
            for (size_t i = 0; i < n; ++i) {
                const Touch& t = in.touches[i];
                w.Signed(t.fingerId);
                w.Byte(static_cast<uint8_t>(t.phase));
                w.Coordinate(t.position.x);
                w.Coordinate(t.position.y);
            }
        }
        StepInput kept = in;
        // Holds what the decoder will have at this point: a position that was not written is
        // unknown to it, so the older one stays.
        if (!pointer) kept.pointer = previous.pointer;
        previous = kept;
    }
    const uint32_t crc = Crc32(w.out.data(), w.out.size());
    w.Fixed(crc, 4);
    // A member is not moved implicitly on return; without the move the whole buffer would be
    // copied.
    return std::move(w.out);
}

ReplayRead DecodeReplay(const std::vector<uint8_t>& bytes) {
    ReplayRead r;
    // Drops whatever was decoded so far, so a result with an error never carries half a run.
    auto fail = [&](std::string why) {
        r.error = std::move(why);
        r.file = {};
        return r;
    };
    if (bytes.size() > kMaxReplayBytes) return fail("larger than a replay can be");
    if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) return fail("not a replay file");
    if (bytes.size() < 6) return fail("truncated");
    // Looked at before the checksum and the other fields, so a file of another format version is
    // named as such and not called damaged.
    const unsigned version = bytes[4] | (bytes[5] << 8);
    if (version != ReplayFile::kVersion) {
        return fail("a replay of format version " + std::to_string(version) + "; this game reads version " +
                    std::to_string(ReplayFile::kVersion));
    }
    if (bytes.size() < 10) return fail("truncated");
    // The last four bytes are the checksum. In a file of 100 bytes body is 96, and the reader gets
    // the 90 bytes after the magic and version, so no field can run into the checksum.
    const size_t body = bytes.size() - 4;
    const uint32_t stored = bytes[body] | (bytes[body + 1] << 8) | (bytes[body + 2] << 16) |
                            (static_cast<uint32_t>(bytes[body + 3]) << 24);
    Reader in(bytes.data() + 6, body - 6);
    // A cut-off file fails its checksum too; read first, so that it is called what it is.
    ReplayFile& f = r.file;
    f.gameVersion.clear();
    const uint64_t versionLength = in.Varint();
    if (in.failed()) return fail("truncated");
    if (versionLength > kMaxGameVersionLength) return fail("damaged (game version too long)");
    for (uint64_t i = 0; i < versionLength; ++i) f.gameVersion.push_back(static_cast<char>(in.Byte()));
    f.seed = in.Fixed(8);
    const uint8_t flags = in.Byte();
    f.settings.standardLevels = flags & kStandard;
    f.settings.additionalLevels = flags & kAdditional;
    for (int i = 0; i < 3; ++i) f.settings.pointLife[i] = flags & (kLife1 << i);
    const int64_t baseLives = in.Signed();
    const auto speedBits = static_cast<uint32_t>(in.Fixed(4));
    std::memcpy(&f.settings.objectsSpeed, &speedBits, sizeof speedBits);
    const int64_t score = in.Signed();
    const int64_t level = in.Signed();
    const int64_t livesLost = in.Signed();
    const uint64_t steps = in.Varint();
    const uint64_t count = in.Varint();
    // One check covers all the reads since the version text, because a failure sticks. The values
    // are not judged before it, as they may be zeros from past the end.
    if (in.failed()) return fail("truncated");
    // kLife1 * 7 is 28, the three life bits together. With the two level bits that makes 31, so a
    // flag of 32 or more is refused.
    if (flags & ~(kStandard | kAdditional | (kLife1 * 7))) return fail("damaged (unknown settings)");
    if (baseLives < 0 || baseLives > 1000) return fail("damaged (base lives out of range)");
    if (!std::isfinite(f.settings.objectsSpeed) || f.settings.objectsSpeed < 0.0f || f.settings.objectsSpeed > 10.0f) {
        return fail("damaged (speed out of range)");
    }
    // The numbers are still 64 bits wide here. They are narrowed only after the range checks, so
    // none can wrap into a plausible value.
    const auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    if (!fits(score) || !fits(level) || livesLost < 0 || !fits(livesLost)) return fail("damaged (summary out of range)");
    if (steps > kMaxReplaySteps) return fail("damaged (longer than a replay can be)");
    // Each entry takes two bytes at least: a count beyond that cannot be true.
    if (count > in.left() / 2) return count > body ? fail("damaged (too many entries)") : fail("truncated");
    f.settings.baseLives = static_cast<int32_t>(baseLives);
    f.summary = {static_cast<int32_t>(score), static_cast<int32_t>(level), static_cast<int32_t>(livesLost),
                 static_cast<uint32_t>(steps)};
    // The count has been held against the bytes left, so a false one cannot ask for a huge
    // allocation: 20 bytes left allow 10 entries at most.
    f.entries.reserve(static_cast<size_t>(count));
    uint64_t step = 0;
    StepInput previous;
    for (uint64_t i = 0; i < count; ++i) {
        step += in.Varint();
        const uint8_t e = in.Byte();
        if (in.failed()) return fail("truncated");
        if (step > steps) return fail("damaged (an entry after the end of the run)");
        ReplayEntry entry;
        entry.step = static_cast<uint32_t>(step);
        if (e & kAnswer) {
            // An answer uses just its own bit and bit 0, which says whether the run was continued.
            if (e & ~(kAnswer | 1)) return fail("damaged (unknown entry)");
            entry.kind = ReplayEntry::Kind::Answer;
            entry.continued = e & 1;
            f.entries.push_back(std::move(entry));
            continue;
        }
        // Steps of the run count from 1. An answer at step 0 is accepted above, an input is not.
        if (step == 0) return fail("damaged (an input before the first step)");
        if (e & 64) return fail("damaged (unknown entry)");
        StepInput s;
        s.down = e & kDown;
        s.up = e & kUp;
        s.held = e & kHeld;
        s.back = e & kBack;
        // Without new coordinates the last known position stands, as the encoder assumes.
        s.pointer = previous.pointer;
        if (e & kPointer) {
            if (!in.Coordinate(s.pointer.x) || !in.Coordinate(s.pointer.y)) {
                return fail(in.failed() ? "truncated" : "damaged (a position off any screen)");
            }
        }
        if (e & kTouches) {
            const uint64_t n = in.Varint();
            if (in.failed()) return fail("truncated");
            if (n > kMaxTouchesPerStep) return fail("damaged (too many touches)");
            for (uint64_t t = 0; t < n; ++t) {
                Touch touch;
                const int64_t finger = in.Signed();
                const uint8_t phase = in.Byte();
                if (in.failed()) return fail("truncated");
                if (!fits(finger) || phase > static_cast<uint8_t>(TouchPhase::Canceled)) return fail("damaged (a bad touch)");
                touch.fingerId = static_cast<int>(finger);
                touch.phase = static_cast<TouchPhase>(phase);
                if (!in.Coordinate(touch.position.x) || !in.Coordinate(touch.position.y)) {
                    return fail(in.failed() ? "truncated" : "damaged (a position off any screen)");
                }
                s.touches.push_back(touch);
            }
        } else {
            // No list in the entry means that the touches went as predicted. An empty list is
            // different: it says that no finger is left.
            s.touches = QuietStep(previous).touches;
        }
        entry.input = s;
        previous = s;
        f.entries.push_back(std::move(entry));
    }
    if (in.failed()) return fail("truncated");
    if (in.left() != 0) return fail("damaged (bytes after the last entry)");
    // Comes last so that the more exact messages above win. It catches damage that still parses,
    // such as a changed score.
    if (Crc32(bytes.data(), body) != stored) return fail("damaged (checksum mismatch)");
    return r;
}

ReplayRead ReadReplayFile(const std::string& path) {
    ReplayRead r;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.error = "cannot be read";
        return r;
    }
    std::vector<uint8_t> bytes;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The final read usually comes up short and sets the fail state, yet gcount() still tells
        // how many bytes arrived, so they are added before the loop tests the stream.
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        // Tested after each block, so an oversized or endless source is given up early instead of
        // filling memory.
        if (bytes.size() > kMaxReplayBytes) {
            r.error = "larger than a replay can be";
            return r;
        }
    }
    // Reaching the end also stops the loop; only bad() marks a real read error.
    if (in.bad()) {
        r.error = "cannot be read";
        return r;
    }
    return DecodeReplay(bytes);
}

// The reason is optional: why may be null, and it is set only on failure.
bool WriteReplayFile(const std::string& path, const ReplayFile& file, std::string* why) {
    const std::vector<uint8_t> bytes = EncodeReplay(file);
    // A device or a pipe (/dev/stdout, a FIFO) is written in place: a rename would replace it.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        if (std::filesystem::is_directory(status)) {
            if (why) *why = path + " is a folder";
            return false;
        }
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out && why) *why = "cannot write " + path;
        return static_cast<bool>(out);
    }
    // Lies beside the target, so the rename stays within one folder and does not have to cross
    // file systems.
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Pushes the buffered bytes out now, so that a full disk shows up in the test below,
        // before the old file is replaced. The block then closes the stream ahead of the rename.
        out.flush();
        if (!out) {
            if (why) *why = "cannot write " + temporary;
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        if (why) *why = "cannot rename " + temporary + " to " + path;
        // Clears away the temporary file; whatever was at path before is left as it was.
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace twinfall
