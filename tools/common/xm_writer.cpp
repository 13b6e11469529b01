#include "common/xm_writer.h"

#include <algorithm>
#include <cstring>

namespace {

struct Bytes {
    std::vector<std::uint8_t> v;
    void u8(unsigned x) { v.push_back(static_cast<std::uint8_t>(x & 0xFF)); }
    void u16(unsigned x) {
        u8(x);
        u8(x >> 8);
    }
    void u32(std::uint32_t x) {
        u16(x & 0xFFFF);
        u16(x >> 16);
    }
    void text(const std::string& s, std::size_t width, char pad = '\0') {
        for (std::size_t i = 0; i < width; ++i)
            v.push_back(static_cast<std::uint8_t>(i < s.size() ? s[i] : pad));
    }
    void zeros(std::size_t n) { v.insert(v.end(), n, 0); }
};

void writePattern(Bytes& out, const XmPattern& p, int channels) {
    Bytes data;
    for (int row = 0; row < p.rows; ++row)
        for (int ch = 0; ch < channels; ++ch) {
            const XmCell& c = p.cells[static_cast<std::size_t>(row * channels + ch)];
            // Packed form: a flag byte says which of the five fields follow.
            unsigned flags = 0x80;
            if (c.note) flags |= 1;
            if (c.instrument) flags |= 2;
            if (c.volume) flags |= 4;
            if (c.effect) flags |= 8;
            if (c.param) flags |= 16;
            data.u8(flags);
            if (c.note) data.u8(c.note);
            if (c.instrument) data.u8(c.instrument);
            if (c.volume) data.u8(c.volume);
            if (c.effect) data.u8(c.effect);
            if (c.param) data.u8(c.param);
        }
    out.u32(9);  // pattern header length
    out.u8(0);   // packing type
    out.u16(static_cast<unsigned>(p.rows));
    out.u16(static_cast<unsigned>(data.v.size()));
    out.v.insert(out.v.end(), data.v.begin(), data.v.end());
}

void writeInstrument(Bytes& out, const XmInstrument& inst) {
    const std::size_t start = out.v.size();
    constexpr std::uint32_t kHeaderSize = 263;
    out.u32(kHeaderSize);
    out.text(inst.name, 22);
    out.u8(0);      // type
    out.u16(1);     // one sample
    out.u32(40);    // sample header size
    out.zeros(96);  // every note plays sample 0
    // The volume envelope's 12 points of (x, y), then the panning envelope's.
    using Points = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
    const auto pointCount = [](const Points& p) { return std::min<std::size_t>(p.size(), 12); };
    for (const Points* envelope : {&inst.volumeEnvelope, &inst.panningEnvelope}) {
        const std::size_t points = pointCount(*envelope);
        for (std::size_t i = 0; i < 12; ++i) {
            out.u16(i < points ? (*envelope)[i].first : 0);
            out.u16(i < points ? (*envelope)[i].second : 0);
        }
    }
    const std::size_t volumePoints = pointCount(inst.volumeEnvelope);
    const std::size_t panningPoints = pointCount(inst.panningEnvelope);
    out.u8(static_cast<unsigned>(volumePoints));
    out.u8(static_cast<unsigned>(panningPoints));
    for (const XmEnvelopeShape* shape : {&inst.volumeShape, &inst.panningShape}) {
        out.u8(shape->sustainPoint);
        out.u8(shape->loopStart);
        out.u8(shape->loopEnd);
    }
    // Each envelope's flags: 1 on, 2 sustain, 4 loop.
    const auto flags = [](std::size_t points, const XmEnvelopeShape& shape) {
        if (points == 0) return 0u;
        return 1u | (shape.sustain ? 2u : 0u) | (shape.loop ? 4u : 0u);
    };
    out.u8(flags(volumePoints, inst.volumeShape));
    out.u8(flags(panningPoints, inst.panningShape));
    out.u8(inst.vibratoType);
    out.u8(inst.vibratoSweep);
    out.u8(inst.vibratoDepth);
    out.u8(inst.vibratoRate);
    out.u16(inst.fadeout);
    out.zeros(start + kHeaderSize - out.v.size());

    const XmSample& s = inst.sample;
    const std::uint32_t bytesPerPoint = s.sixteenBit ? 2 : 1;
    out.u32(static_cast<std::uint32_t>(s.data.size()) * bytesPerPoint);
    out.u32(s.loopStart * bytesPerPoint);
    out.u32(s.loopLength * bytesPerPoint);
    out.u8(s.volume);
    out.u8(static_cast<std::uint8_t>(s.finetune));
    const unsigned loopBits = s.loopLength == 0 ? 0u : s.loopKind == XmLoop::PingPong ? 2u : 1u;
    out.u8(loopBits | (s.sixteenBit ? 0x10u : 0u));
    out.u8(s.panning);
    out.u8(static_cast<std::uint8_t>(s.relativeNote));
    out.u8(0);
    out.text(s.name, 22);
    // Sample points are stored as differences from the one before.
    int previous = 0;
    for (std::int16_t point : s.data) {
        const int value = s.sixteenBit ? point : point >> 8;
        const int delta = value - previous;
        previous = value;
        if (s.sixteenBit)
            out.u16(static_cast<unsigned>(delta & 0xFFFF));
        else
            out.u8(static_cast<unsigned>(delta & 0xFF));
    }
}

}  // namespace

XmPattern makeXmPattern(int rows, int channels) {
    XmPattern p;
    p.rows = rows;
    p.cells.assign(static_cast<std::size_t>(rows * channels), XmCell{});
    return p;
}

XmCell& xmCell(XmPattern& pattern, int channels, int row, int channel) {
    return pattern.cells[static_cast<std::size_t>(row * channels + channel)];
}

std::vector<std::uint8_t> writeXm(const XmSong& song) {
    Bytes out;
    out.text("Extended Module: ", 17);
    out.text(song.name, 20);
    out.u8(0x1A);
    out.text("vornitch", 20, ' ');
    out.u16(song.version);
    out.u32(276);  // header size from here: 20 bytes of fields and the order table
    out.u16(static_cast<unsigned>(song.orders.size()));
    out.u16(static_cast<unsigned>(song.restart));
    out.u16(static_cast<unsigned>(song.channels));
    out.u16(static_cast<unsigned>(song.patterns.size()));
    out.u16(static_cast<unsigned>(song.instruments.size()));
    out.u16(song.linearFrequencies ? 1 : 0);
    out.u16(static_cast<unsigned>(song.speed));
    out.u16(static_cast<unsigned>(song.bpm));
    for (std::size_t i = 0; i < 256; ++i) out.u8(i < song.orders.size() ? song.orders[i] : 0);
    for (const XmPattern& p : song.patterns) writePattern(out, p, song.channels);
    for (const XmInstrument& inst : song.instruments) writeInstrument(out, inst);
    return out.v;
}
