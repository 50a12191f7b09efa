#include "core/image/png_image_data.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace cv::detail {

// ---- Deflate streams end to end -------------------------------------------------------------------

size_t MakeDeflateJoinable(uint8_t* data, size_t size, size_t capacity, uint64_t inflated_size) {
  if (size == 0 || capacity < size + 5 || size > UINT32_MAX) return 0;
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return 0;
  // Inflating with Z_BLOCK stops after every block, where data_type tells how many bits of the last
  // byte read are still unused (low 3 bits), whether the block just ended was the final one (64),
  // and that a block boundary was reached (128).
  std::unique_ptr<uint8_t[]> sink(new (std::nothrow) uint8_t[65536]);
  uint64_t block_start = 0, end = 0;
  bool complete = false;
  z.next_in = data;
  z.avail_in = static_cast<uInt>(size);
  while (sink) {
    z.next_out = sink.get();
    z.avail_out = 65536;
    const int rc = inflate(&z, Z_BLOCK);
    if (rc != Z_OK) break;
    if (z.data_type & 128) {
      const uint64_t at = uint64_t(size - z.avail_in) * 8 - (z.data_type & 7);
      if (z.data_type & 64) {
        end = at;
        complete = z.total_out == inflated_size;
        break;
      }
      block_start = at;
    }
  }
  inflateEnd(&z);
  if (!complete) return 0;
  data[block_start / 8] &= static_cast<uint8_t>(~(1u << (block_start % 8)));
  size_t n = static_cast<size_t>((end + 7) / 8);
  if (const unsigned used = end % 8; used != 0) {
    // An empty stored block: three zero header bits, zero bits up to the byte, then LEN 0, NLEN.
    data[n - 1] &= static_cast<uint8_t>((1u << used) - 1);
    if (used > 5) data[n++] = 0;  // the header runs into the next byte
    const uint8_t lengths[4] = {0x00, 0x00, 0xff, 0xff};
    std::memcpy(data + n, lengths, 4);
    n += 4;
  }
  return n;
}

namespace {

// Turns rows of the view into PNG byte order and filters them.
class RowFilter {
 public:
  RowFilter(ConstImageView v, PngFilter filter)
      : v_(v), bpp_(BytesPerPixel(v.format())), width_bytes_(size_t(v.width()) * bpp_), filter_(filter) {
    raw_.assign(width_bytes_, 0);
    prev_.assign(width_bytes_, 0);
    for (auto& c : candidates_) c.assign(width_bytes_ + 1, 0);
  }
  size_t row_size() const { return width_bytes_ + 1; }

  // Writes the filtered row y (filter byte first) to `out`.
  void Filter(int y, uint8_t* out) {
    if (y > 0 && y == last_ + 1) {
      std::swap(prev_, raw_);  // the previous row is already in PNG order
    } else if (y > 0) {
      ToPngOrder(y - 1, prev_.data());
    } else {
      std::fill(prev_.begin(), prev_.end(), 0);
    }
    ToPngOrder(y, raw_.data());
    last_ = y;
    const uint8_t* x = raw_.data();
    const uint8_t* b = prev_.data();
    const size_t n = width_bytes_, bpp = size_t(bpp_);
    int chosen = 0;
    switch (filter_) {
      case PngFilter::kNone: chosen = 0; break;
      case PngFilter::kSub: chosen = 1; break;
      case PngFilter::kUp: chosen = 2; break;
      case PngFilter::kAverage: chosen = 3; break;
      case PngFilter::kPaeth: chosen = 4; break;
      case PngFilter::kAdaptive: chosen = -1; break;
    }
    if (chosen >= 0) {
      Apply(chosen, x, b, n, bpp, out + 1);
      out[0] = static_cast<uint8_t>(chosen);
      return;
    }
    // libpng's rule: the filter whose output, read as signed bytes, has the least absolute sum.
    uint32_t best_sum = UINT32_MAX;
    for (int f = 0; f < 5; ++f) {
      uint8_t* c = candidates_[f].data();
      Apply(f, x, b, n, bpp, c + 1);
      const uint32_t sum = AbsSum(c + 1, n);
      if (sum < best_sum) best_sum = sum, chosen = f;
    }
    out[0] = static_cast<uint8_t>(chosen);
    std::memcpy(out + 1, candidates_[chosen].data() + 1, n);
  }

 private:
  void ToPngOrder(int y, uint8_t* d) const {
    const uint8_t* s = v_.row(y);
    if (bpp_ == 1) {
      std::memcpy(d, s, width_bytes_);
      return;
    }
    for (int x = 0; x < v_.width(); ++x, s += bpp_, d += bpp_) {
      d[0] = s[2], d[1] = s[1], d[2] = s[0];
      if (bpp_ == 4) d[3] = s[3];
    }
  }
  // The first pixel of a row has no left neighbour; the rest of each loop is branch-free so the
  // compiler can vectorise it.
  static void Apply(int f, const uint8_t* x, const uint8_t* b, size_t n, size_t bpp, uint8_t* out) {
    const size_t lead = std::min(n, bpp);
    switch (f) {
      case 0:
        std::memcpy(out, x, n);
        break;
      case 1:
        std::memcpy(out, x, lead);
        for (size_t i = bpp; i < n; ++i) out[i] = static_cast<uint8_t>(x[i] - x[i - bpp]);
        break;
      case 2:
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(x[i] - b[i]);
        break;
      case 3:
        for (size_t i = 0; i < lead; ++i) out[i] = static_cast<uint8_t>(x[i] - (b[i] >> 1));
        for (size_t i = bpp; i < n; ++i) out[i] = static_cast<uint8_t>(x[i] - ((x[i - bpp] + b[i]) >> 1));
        break;
      default:
        for (size_t i = 0; i < lead; ++i) out[i] = static_cast<uint8_t>(x[i] - b[i]);
        for (size_t i = bpp; i < n; ++i) {
          const int a = x[i - bpp], up = b[i], c = b[i - bpp];
          const int pa = std::abs(up - c), pb = std::abs(a - c), pc = std::abs(a + up - 2 * c);
          const int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? up : c);
          out[i] = static_cast<uint8_t>(x[i] - pred);
        }
        break;
    }
  }

  static uint32_t AbsSum(const uint8_t* p, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum += static_cast<uint32_t>(std::abs(static_cast<int>(static_cast<int8_t>(p[i]))));
    return sum;
  }

  ConstImageView v_;
  int bpp_;
  size_t width_bytes_;
  PngFilter filter_;
  std::vector<uint8_t> raw_, prev_;
  std::vector<uint8_t> candidates_[5];
  int last_ = -2;
};

// ---- Bands --------------------------------------------------------------------------------------
// The rows are cut into bands; each is filtered and deflated on its own, by whichever worker
// thread claims it, and the pieces are written out in order as soon as they and the ones before
// them are done, so that at no time does the whole filtered image, or the whole deflate stream,
// sit in memory. Together the pieces make one ordinary zlib stream: a header, the bands' deflate
// blocks (none but the last band's marked final, each band ending on a byte boundary) and the
// Adler-32 of all filtered rows, combined from the bands' own.

constexpr size_t kWindow = 32768;

struct BandData {
  std::vector<uint8_t> bytes;  // deflate data, after the zlib header in the first band
  uLong adler = 1;             // of the band's filtered rows
  uint64_t length = 0;         // filtered bytes, for combining the checksums
};

int ClampedLevel(const PngOptions& o) { return std::clamp(o.compression_level, 0, 9); }

// The two bytes before the deflate data; the level hint follows zlib's.
void AppendZlibHeader(int level, std::vector<uint8_t>& out) {
  const int flevel = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  uint8_t header[2] = {0x78, static_cast<uint8_t>(flevel << 6)};
  header[1] = static_cast<uint8_t>(header[1] + (31 - (header[0] * 256 + header[1]) % 31) % 31);
  out.insert(out.end(), header, header + 2);
}

// A worker's means of deflating bands, kept from one band to the next.
class BandDeflater {
 public:
  BandDeflater(ConstImageView v, const PngOptions& o) : filter_(v, o.filter), level_(ClampedLevel(o)) {}
  virtual ~BandDeflater() = default;
  // Deflates rows [first, last); `final`: the band ends the stream. False when out of memory.
  // May throw std::bad_alloc.
  virtual bool Deflate(int first, int last, bool final, BandData& out) = 0;

 protected:
  // The filtered rows just before row `first`, as much as the deflate window reaches: what zlib
  // is primed with to start a band where the previous one left off.
  std::vector<uint8_t> Dictionary(int first) {
    const size_t row = filter_.row_size();
    std::vector<uint8_t> dict;
    if (first > 0) {
      const int rows_back = static_cast<int>(std::min<size_t>(first, (kWindow + row - 1) / row));
      dict.resize(size_t(rows_back) * row);
      for (int i = 0; i < rows_back; ++i) filter_.Filter(first - rows_back + i, &dict[size_t(i) * row]);
    }
    return dict;
  }

  RowFilter filter_;
  int level_;
};

// A buffer that is not cleared when it grows.
struct ByteBuffer {
  std::unique_ptr<uint8_t[]> bytes;
  size_t capacity = 0;
  bool Reserve(size_t n) {
    if (n <= capacity) return true;
    bytes.reset();
    capacity = 0;
    bytes.reset(new (std::nothrow) uint8_t[n]);
    if (bytes) capacity = n;
    return bytes != nullptr;
  }
};

// One band's raw deflate data made by zlib, fed in pieces: primed with the 32 KB above the band,
// as one stream would have seen them, and ending in a sync flush or, for the last band, the final
// block.
class ZlibBandStream {
 public:
  ~ZlibBandStream() {
    if (open_) deflateEnd(&z_);
  }
  bool Open(int level, int strategy, const uint8_t* dict, size_t dict_size) {
    if (deflateInit2(&z_, level, Z_DEFLATED, -15, 8, strategy) != Z_OK) return false;
    open_ = true;
    const size_t use = std::min(dict_size, kWindow);
    return use == 0 || deflateSetDictionary(&z_, dict + dict_size - use, static_cast<uInt>(use)) == Z_OK;
  }
  // `end`: the last piece of the band.
  bool Feed(const uint8_t* data, size_t n, bool end, bool final, std::vector<uint8_t>& out) {
    uint8_t buffer[16384];
    z_.next_in = const_cast<uint8_t*>(data);
    z_.avail_in = static_cast<uInt>(n);
    const int flush = end ? (final ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH;
    for (;;) {
      z_.next_out = buffer;
      z_.avail_out = sizeof buffer;
      const int rc = deflate(&z_, flush);
      if (rc == Z_STREAM_ERROR) return false;
      out.insert(out.end(), buffer, buffer + (sizeof buffer - z_.avail_out));
      if (flush == Z_FINISH ? rc == Z_STREAM_END : z_.avail_out != 0) return true;
    }
  }

 private:
  z_stream z_{};
  bool open_ = false;
};

int ZlibStrategy(const PngOptions& o) { return o.filter == PngFilter::kNone ? Z_DEFAULT_STRATEGY : Z_FILTERED; }

// The PNG levels in libdeflate's terms, 0 where zlib does the work. Measured on desktop
// screenshots (1920x1080, 3840x2160), screenshots of this program's windows, synthetic UI pictures
// and photographs, each level takes the fastest libdeflate level whose files are smaller than
// zlib's in total and at most about 1% larger on any one picture. Below level 5 zlib stays: its
// stored data needs no second pass, its levels 1 to 3 are as fast as libdeflate's on screenshots,
// and its level 4 compresses screenshots unusually well.
constexpr int kLibdeflateLevels[10] = {0, 0, 0, 0, 0, 5, 7, 7, 8, 9};

int LibdeflateLevel(int png_level) { return kLibdeflateLevels[std::clamp(png_level, 0, 9)]; }

class LibdeflateBand final : public BandDeflater {
 public:
  LibdeflateBand(ConstImageView v, const PngOptions& o)
      : BandDeflater(v, o),
        compressor_(libdeflate_alloc_compressor(LibdeflateLevel(level_))),
        strategy_(ZlibStrategy(o)) {}
  ~LibdeflateBand() override {
    if (compressor_) libdeflate_free_compressor(compressor_);
  }
  bool ok() const { return compressor_ != nullptr; }

  bool Deflate(int first, int last, bool final, BandData& out) override {
    const size_t row = filter_.row_size();
    const size_t n = size_t(last - first) * row;
    const size_t bound = libdeflate_deflate_compress_bound(compressor_, n) + 5;
    if (!in_.Reserve(n) || !out_.Reserve(bound)) return false;
    const uint8_t* in = in_.bytes.get();
    for (int y = first; y < last; ++y) filter_.Filter(y, in_.bytes.get() + size_t(y - first) * row);
    out.adler = libdeflate_adler32(1, in, n);
    out.length = n;
    if (first == 0) AppendZlibHeader(level_, out.bytes);
    // libdeflate ends a block, with code tables of its own, after some hundred KB of input however
    // few codes it took, where zlib's blocks hold as many codes as its buffer does: on rows that
    // filter to little but zeros (flat backgrounds) zlib's data is the smaller. zlib's time goes
    // with the bytes that are not zero, so it takes bands with few of them, and gets a second try
    // where libdeflate's data came out very small or the band is small; the smaller data is kept.
    size_t busy = 0;
    for (size_t i = 0; i < n; ++i) busy += in[i] != 0;
    if (busy <= kZlibBusyBytes) return DeflateWithZlib(first, in, n, final, out.bytes);
    size_t size = libdeflate_deflate_compress(compressor_, in, n, out_.bytes.get(), bound - 5);
    if (size != 0 && !final) size = MakeDeflateJoinable(out_.bytes.get(), size, bound, n);
    if (size == 0) return false;  // cannot happen with the bound's room
    if ((size * kSecondTryRatio < n && busy <= kSecondTryBusyBytes) || n <= kSmallBand) {
      const size_t at = out.bytes.size();
      if (!DeflateWithZlib(first, in, n, final, out.bytes)) return false;
      if (out.bytes.size() - at <= size) return true;
      out.bytes.resize(at);
    }
    out.bytes.insert(out.bytes.end(), out_.bytes.get(), out_.bytes.get() + size);
    return true;
  }

 private:
  static constexpr size_t kZlibBusyBytes = 8192;
  static constexpr size_t kSecondTryRatio = 64;
  static constexpr size_t kSecondTryBusyBytes = 16384;
  static constexpr size_t kSmallBand = 65536;

  bool DeflateWithZlib(int first, const uint8_t* in, size_t n, bool final, std::vector<uint8_t>& out) {
    const std::vector<uint8_t> dict = Dictionary(first);
    ZlibBandStream z;
    return z.Open(level_, strategy_, dict.data(), dict.size()) && z.Feed(in, n, true, final, out);
  }

  libdeflate_compressor* compressor_;
  int strategy_;
  ByteBuffer in_, out_;
};

// zlib alone: slower, and kept as the measure for libdeflate's sizes and speed.
class ZlibBand final : public BandDeflater {
 public:
  ZlibBand(ConstImageView v, const PngOptions& o) : BandDeflater(v, o), strategy_(ZlibStrategy(o)) {}

  bool Deflate(int first, int last, bool final, BandData& out) override {
    const size_t row = filter_.row_size();
    const std::vector<uint8_t> dict = Dictionary(first);
    ZlibBandStream z;
    if (!z.Open(level_, strategy_, dict.data(), dict.size())) return false;
    if (first == 0) AppendZlibHeader(level_, out.bytes);
    // Filter a few rows at a time and feed them to zlib.
    const int batch = static_cast<int>(std::max<size_t>(1, 65536 / row));
    std::vector<uint8_t> in(size_t(batch) * row);
    for (int y = first; y < last; y += batch) {
      const int n = std::min(batch, last - y);
      for (int i = 0; i < n; ++i) filter_.Filter(y + i, &in[size_t(i) * row]);
      const size_t bytes = size_t(n) * row;
      out.adler = adler32(out.adler, in.data(), static_cast<uInt>(bytes));
      out.length += bytes;
      if (!z.Feed(in.data(), bytes, y + n >= last, final, out.bytes)) return false;
    }
    return true;
  }

 private:
  int strategy_;
};

// A chunk whose data is `n` bytes and then `m` more.
bool WriteChunk(Stream& out, const char* type, const uint8_t* data, size_t n, const uint8_t* more = nullptr,
                size_t m = 0) {
  const size_t total = n + m;
  const uint8_t length[4] = {uint8_t(total >> 24), uint8_t(total >> 16), uint8_t(total >> 8), uint8_t(total)};
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  if (n) crc = crc32(crc, data, static_cast<uInt>(n));
  if (m) crc = crc32(crc, more, static_cast<uInt>(m));
  const uint8_t tail[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
  return out.Write(length, 4) && out.Write(type, 4) && (n == 0 || out.Write(data, n)) &&
         (m == 0 || out.Write(more, m)) && out.Write(tail, 4);
}

class BandedImageData {
 public:
  BandedImageData(Stream& out, ConstImageView v, const PngOptions& o) : out_(out), v_(v), o_(o) {
    const unsigned wanted = o.threads > 0 ? static_cast<unsigned>(o.threads) : std::thread::hardware_concurrency();
    workers_ = static_cast<int>(std::clamp(wanted, 1u, 8u));
    // Each worker holds its band filtered and a buffer for the band deflated: bands of about a
    // quarter of the filtered image per worker keep that to half of the image's own size, and let
    // a worker that finishes early take another band. A band much smaller than the deflate window
    // would cost too much of the compression.
    const size_t row = size_t(v.width()) * BytesPerPixel(v.format()) + 1;
    const uint64_t total = uint64_t(row) * uint64_t(v.height());
    const uint64_t band_bytes = std::clamp<uint64_t>(total / (4 * uint64_t(workers_)), kMinBandBytes, kMaxBandBytes);
    bands_ = static_cast<int>(std::clamp<uint64_t>((total + band_bytes / 2) / band_bytes, 1, uint64_t(v.height())));
    workers_ = std::min(workers_, bands_);
    done_.assign(size_t(bands_), 0);
    data_.resize(size_t(bands_));
  }

  Status Run() {
    std::vector<std::thread> threads;
    for (int i = 1; i < workers_; ++i) {
      try {
        threads.emplace_back(&BandedImageData::Work, this);
      } catch (const std::system_error&) {
        break;  // the threads there are do the work
      }
    }
    Work();
    for (std::thread& t : threads) t.join();
    if (failure_ == kNoMemory) return Fail("PNG: out of memory while compressing");
    if (failure_ == kWriteFailed || next_write_ != bands_ || !WriteChunk(out_, "IEND", nullptr, 0)) {
      return Fail("PNG: cannot write the PNG data");
    }
    return {};
  }

 private:
  static constexpr uint64_t kMinBandBytes = 256 * 1024;
  static constexpr uint64_t kMaxBandBytes = 8 * 1024 * 1024;
  enum Failure { kNone, kNoMemory, kWriteFailed };

  int FirstRow(int band) const { return static_cast<int>(int64_t(v_.height()) * band / bands_); }

  std::unique_ptr<BandDeflater> MakeDeflater() {
    if (o_.deflater == PngDeflater::kZlib || LibdeflateLevel(o_.compression_level) == 0) {
      return std::make_unique<ZlibBand>(v_, o_);
    }
    auto d = std::make_unique<LibdeflateBand>(v_, o_);
    if (!d->ok()) return nullptr;
    return d;
  }

  // One worker: claims the next band, deflates it, and writes out whatever is next in line (one
  // worker writes at a time; the others go on deflating). No band is started more than one band
  // per worker, and one, ahead of the writing, which bounds the deflated bands waiting in memory.
  void Work() {
    std::unique_ptr<BandDeflater> deflater;
    try {
      deflater = MakeDeflater();
    } catch (const std::bad_alloc&) {
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (!deflater) {
      Stop(kNoMemory);
      return;
    }
    const int ahead = workers_ + 1;
    for (;;) {
      changed_.wait(lock, [&] { return failure_ != kNone || next_claim_ >= bands_ || next_claim_ < next_write_ + ahead; });
      if (failure_ != kNone || next_claim_ >= bands_) return;
      const int band = next_claim_++;
      lock.unlock();
      BandData data;
      bool ok = false;
      try {
        ok = deflater->Deflate(FirstRow(band), FirstRow(band + 1), band == bands_ - 1, data);
      } catch (const std::bad_alloc&) {
      }
      lock.lock();
      if (!ok) {
        Stop(kNoMemory);
        return;
      }
      data_[size_t(band)] = std::move(data);
      done_[size_t(band)] = 1;
      if (writing_) continue;
      writing_ = true;
      while (failure_ == kNone && next_write_ < bands_ && done_[size_t(next_write_)]) {
        BandData next = std::move(data_[size_t(next_write_)]);
        const bool last = next_write_ == bands_ - 1;
        lock.unlock();
        const bool written = Write(next, last);
        next = BandData();
        lock.lock();
        if (!written) Stop(kWriteFailed);
        ++next_write_;
        changed_.notify_all();
      }
      writing_ = false;
    }
  }

  void Stop(Failure f) {  // with the lock held
    if (failure_ == kNone) failure_ = f;
    changed_.notify_all();
  }

  // Only the one writer calls this, so the running checksum needs no lock. The last band's final
  // chunk carries the checksum too.
  bool Write(const BandData& band, bool last) {
    adler_ = written_length_ == 0 ? band.adler
                                  : adler32_combine(adler_, band.adler, static_cast<z_off_t>(band.length));
    written_length_ += band.length;
    const uint8_t trailer[4] = {uint8_t(adler_ >> 24), uint8_t(adler_ >> 16), uint8_t(adler_ >> 8), uint8_t(adler_)};
    const std::vector<uint8_t>& b = band.bytes;
    constexpr size_t kChunk = 1 << 20;
    for (size_t at = 0; at < b.size(); at += kChunk) {
      const size_t n = std::min(kChunk, b.size() - at);
      const bool end = last && at + n == b.size();
      if (!WriteChunk(out_, "IDAT", b.data() + at, n, end ? trailer : nullptr, end ? 4 : 0)) return false;
    }
    return true;
  }

  Stream& out_;
  ConstImageView v_;
  const PngOptions& o_;
  int workers_ = 1, bands_ = 1;

  std::mutex mutex_;
  std::condition_variable changed_;
  int next_claim_ = 0, next_write_ = 0;
  bool writing_ = false;
  Failure failure_ = kNone;
  std::vector<BandData> data_;
  std::vector<char> done_;
  uLong adler_ = 1;
  uint64_t written_length_ = 0;
};

}  // namespace

Status WritePngImageData(Stream& out, ConstImageView v, const PngOptions& options) {
  try {
    BandedImageData job(out, v, options);
    return job.Run();
  } catch (const std::bad_alloc&) {
    return Fail("PNG: out of memory while compressing");
  }
}

}  // namespace cv::detail
