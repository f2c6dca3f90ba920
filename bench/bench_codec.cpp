// Decoding and encoding the 30 MB collection through the codec, against the
// converters alone on the same bytes and text: ICU through QStringDecoder and
// QStringEncoder, and the C library's iconv. Widening the bytes as Latin-1 and
// narrowing the text back are the floor of any pass that writes one unit a
// byte.

#include "benchsupport.h"
#include "core/codec.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <iostream>

using namespace kurvel;

namespace {

// The code page name handed to both ICU converters; the iconv passes name theirs on their own
// ("CP932" and "UTF-16LE").
constexpr const char *CodePage = "windows-31j";

struct Big {
    QByteArray bytes;
    QString text;
};

const Big &big()
{
    // Built on the first call only, so every benchmark shares one read and one decode of the file;
    // a file that cannot be opened ends the process with status 1 before any timing.
    static const Big b = [] {
        Big r;
        QFile file(QStringLiteral(KURVEL_BIG) + QStringLiteral("/mojidata.txt"));
        if (!file.open(QIODevice::ReadOnly)) {
            std::cerr << "cannot read " << qPrintable(file.fileName()) << '\n';
            std::exit(1);
        }
        r.bytes = file.readAll();
        r.text = codec::decode(r.bytes);
        return r;
    }();
    return b;
}

// Runs the whole input through iconv into `out` (room for the worst case),
// stepping over what it refuses one input unit at a time so that a refusal
// cannot cut the pass short; returns the bytes written.
std::size_t convert(iconv_t cd, const char *in, std::size_t inLeft, char *out, std::size_t outLeft, std::size_t step,
    std::size_t &refused)
{
    char *const start = out;
    // Passing all nulls returns the descriptor to its initial shift state; the same descriptor is
    // reused across iterations, and leftover state from the last pass would change how this one
    // begins.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    auto *src = const_cast<char *>(in);
    while (inLeft > 0) {
        // Any result other than -1 means iconv took the rest of the input, so the pass is done.
        if (iconv(cd, &src, &inLeft, &out, &outLeft) != std::size_t(-1))
            break;
        // Only an invalid or incomplete sequence is stepped over; any other error, such as a full
        // output buffer, ends the pass with what was written so far.
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // The min keeps a short tail from overrunning: with a step of 2 and one byte left, only
        // that one byte is skipped.
        const std::size_t skip = std::min(step, inLeft);
        src += skip;
        inLeft -= skip;
        // Counts skips, not bytes, and adds to the caller's total across all iterations.
        ++refused;
    }
    return std::size_t(out - start);
}

iconv_t openIconv(const char *to, const char *from)
{
    const iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) {
        std::cerr << "iconv cannot convert " << from << " to " << to << '\n';
        std::exit(1);
    }
    return cd;
}

void BM_Decode(benchmark::State &state)
{
    const Big &b = big();
    for (auto _ : state) {
        const QString text = codec::decode(b.bytes);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * b.bytes.size());
}

void BM_DecodeIcu(benchmark::State &state)
{
    const Big &b = big();
    for (auto _ : state) {
        QStringDecoder decoder(CodePage);
        const QString text = decoder(b.bytes);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * b.bytes.size());
}

void BM_DecodeIconv(benchmark::State &state)
{
    const Big &b = big();
    const iconv_t cd = openIconv("UTF-16LE", "CP932");
    std::size_t refused = 0;
    for (auto _ : state) {
        // One QChar per input byte gives two output bytes per input byte; a 1,000-byte input gets
        // 2,000 bytes of room.
        QString text(b.bytes.size(), Qt::Uninitialized);
        const std::size_t written = convert(cd, b.bytes.constData(), std::size_t(b.bytes.size()),
            reinterpret_cast<char *>(text.data()), std::size_t(text.size()) * 2, 1, refused);
        // Written bytes become UTF-16 units: 1,200 bytes written keep 600 characters.
        text.truncate(qsizetype(written / 2));
        benchmark::DoNotOptimize(text.constData());
    }
    iconv_close(cd);
    state.SetBytesProcessed(state.iterations() * b.bytes.size());
    // Divided by the iteration count because `refused` grew over every iteration, giving refusals
    // per pass.
    state.counters["refused"] = double(refused) / double(state.iterations());
}

void BM_DecodeLatin1Floor(benchmark::State &state)
{
    const Big &b = big();
    for (auto _ : state) {
        const QString text = QString::fromLatin1(b.bytes);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * b.bytes.size());
}

void BM_Encode(benchmark::State &state)
{
    const Big &b = big();
    // Checked once before timing, so a text that cannot encode skips the benchmark instead of
    // timing failed passes.
    if (!codec::encode(b.text).ok()) {
        state.SkipWithError("the collection does not encode");
        return;
    }
    for (auto _ : state) {
        const codec::Encoded enc = codec::encode(b.text);
        benchmark::DoNotOptimize(enc.bytes.constData());
    }
    // Throughput is counted in the file's bytes, not the text's length, so encode and decode rates
    // share one scale.
    state.SetBytesProcessed(state.iterations() * b.bytes.size());
}

void BM_EncodeIcu(benchmark::State &state)
{
    const Big &b = big();
    for (auto _ : state) {
        QStringEncoder encoder(CodePage);
        const QByteArray bytes = encoder(b.text);
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * b.bytes.size());
}

void BM_EncodeIconv(benchmark::State &state)
{
    const Big &b = big();
    const iconv_t cd = openIconv("CP932", "UTF-16LE");
    std::size_t refused = 0;
    for (auto _ : state) {
        // Two bytes of room for each UTF-16 unit of input.
        QByteArray bytes(b.text.size() * 2, Qt::Uninitialized);
        const std::size_t written = convert(cd, reinterpret_cast<const char *>(b.text.constData()),
            std::size_t(b.text.size()) * 2, bytes.data(), std::size_t(bytes.size()), 2, refused);
        bytes.truncate(qsizetype(written));
        benchmark::DoNotOptimize(bytes.constData());
    }
    iconv_close(cd);
    state.SetBytesProcessed(state.iterations() * b.bytes.size());
    state.counters["refused"] = double(refused) / double(state.iterations());
}

void BM_EncodeLatin1Floor(benchmark::State &state)
{
    const Big &b = big();
    for (auto _ : state) {
        const QByteArray bytes = b.text.toLatin1();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * b.bytes.size());
}

// One setting for all eight passes, so each pair of medians is taken under the same unit and
// repetition count.
#define CODEC_BENCHMARK(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly()
CODEC_BENCHMARK(BM_Decode);
CODEC_BENCHMARK(BM_DecodeIcu);
CODEC_BENCHMARK(BM_DecodeIconv);
CODEC_BENCHMARK(BM_DecodeLatin1Floor);
CODEC_BENCHMARK(BM_Encode);
CODEC_BENCHMARK(BM_EncodeIcu);
CODEC_BENCHMARK(BM_EncodeIconv);
CODEC_BENCHMARK(BM_EncodeLatin1Floor);

} // namespace

// CPU time: the machine is often shared, and the passes use one thread.
int main(int argc, char **argv)
{
    // The lambda calls big() so the file is read and decoded up front; each pair sets the codec's
    // pass beside one of the converters or the Latin-1 floor.
    return bench::runWithRatios(
        argc, argv, [] { big(); },
        {{"BM_Decode", "BM_DecodeIcu"}, {"BM_Decode", "BM_DecodeIconv"}, {"BM_Decode", "BM_DecodeLatin1Floor"},
            {"BM_Encode", "BM_EncodeIcu"}, {"BM_Encode", "BM_EncodeIconv"}, {"BM_Encode", "BM_EncodeLatin1Floor"}},
        bench::Clock::Cpu);
}
