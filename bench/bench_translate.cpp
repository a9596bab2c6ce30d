// How a lookup through the translation layer compares with glibc's dgettext
// on the very same compiled catalogs: 1,000,000 lookups of short messages,
// mostly found, some not, in catalogs of 25, 500 and 20,000 messages.
//
// glibc translates only when LC_MESSAGES is not "C". The machine need not
// have a Turkish locale: C.UTF-8 with LANGUAGE=tr is enough, and a UTF-8
// codeset means glibc returns the catalog's bytes without converting them.
// When glibc still does not translate, its side is skipped with a message.

#include <benchmark/benchmark.h>
#include <libintl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "i18n/translation.h"

#include "bench_support.h"
#include "support/msgfmt.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

namespace i18n = vornalite::i18n;

constexpr std::array<int, 3> kCatalogSizes = {25, 500, 20'000};
constexpr std::size_t kLookups = 1'000'000;
constexpr int kHitsPerHundred = 90;
constexpr int kRepeats = 5;
constexpr double kRatioTarget = 1.0;
// The layer looks up TranslateText in this domain; glibc is asked for the
// same one, bound to the same directory.
constexpr const char* kDomain = "default";

// ---------------------------------------------------------------------------
// Messages: an action on an object, with or without a qualifier, in English
// and in Turkish word order. 20 x 30 x 40 = 24,000 distinct keys, of which a
// catalog takes the first N of a fixed shuffle and misses come from the end.

struct Phrase {
  const char* en;
  const char* tr;
};

// The Turkish verb form follows the object.
constexpr std::array<Phrase, 20> kActions = {{
    {"Cannot open", "açılamıyor"},
    {"Could not save", "kaydedilemedi"},
    {"Unable to read", "okunamıyor"},
    {"Unable to write", "yazılamıyor"},
    {"Failed to load", "yüklenemedi"},
    {"Delete", "silinsin mi?"},
    {"Edit", "düzenle"},
    {"Select", "seç"},
    {"Update", "güncelle"},
    {"Export", "dışa aktar"},
    {"Import", "içe aktar"},
    {"Copy", "kopyala"},
    {"Rename", "yeniden adlandır"},
    {"Check", "denetle"},
    {"Clear", "temizle"},
    {"Show", "göster"},
    {"Hide", "gizle"},
    {"Reset", "sıfırla"},
    {"Lost", "kayboldu"},
    {"Restore", "geri yükle"},
}};

constexpr std::array<Phrase, 30> kQualifiers = {{
    {"", ""},
    {"the selected ", "seçili "},
    {"the current ", "geçerli "},
    {"the default ", "varsayılan "},
    {"the new ", "yeni "},
    {"the old ", "eski "},
    {"the first ", "ilk "},
    {"the last ", "son "},
    {"the next ", "sonraki "},
    {"the previous ", "önceki "},
    {"the backup ", "yedek "},
    {"the local ", "yerel "},
    {"the remote ", "uzak "},
    {"the saved ", "kayıtlı "},
    {"the edited ", "düzenlenmiş "},
    {"the temporary ", "geçici "},
    {"the empty ", "boş "},
    {"the whole ", "tüm "},
    {"the hidden ", "gizli "},
    {"the locked ", "kilitli "},
    {"the shared ", "paylaşılan "},
    {"the user's ", "kullanıcının "},
    {"the system ", "sistem "},
    {"the Turkish ", "Türkçe "},
    {"the English ", "İngilizce "},
    {"this ", "bu "},
    {"every ", "her "},
    {"another ", "başka "},
    {"one ", "bir "},
    {"each ", "her bir "},
}};

constexpr std::array<Phrase, 40> kObjects = {{
    {"channel list", "kanal listesi"},
    {"satellite name", "uydu adı"},
    {"transponder", "transponder"},
    {"frequency", "frekans"},
    {"symbol rate", "sembol oranı"},
    {"polarisation", "polarizasyon"},
    {"serial port", "seri port"},
    {"database", "veritabanı"},
    {"settings", "ayarlar"},
    {"receiver", "alıcı"},
    {"catalog", "katalog"},
    {"device", "cihaz"},
    {"file", "dosya"},
    {"folder", "klasör"},
    {"language", "dil"},
    {"window", "pencere"},
    {"column", "sütun"},
    {"row", "satır"},
    {"group", "grup"},
    {"upload", "yükleme"},
    {"connection", "bağlantı"},
    {"buffer", "arabellek"},
    {"timeout", "zaman aşımı"},
    {"parity", "eşlik"},
    {"baud rate", "baud hızı"},
    {"stop bits", "durdurma bitleri"},
    {"flow control", "akış denetimi"},
    {"line status", "hat durumu"},
    {"event mask", "olay maskesi"},
    {"error text", "hata metni"},
    {"progress bar", "ilerleme çubuğu"},
    {"status bar", "durum çubuğu"},
    {"menu", "menü"},
    {"transaction", "işlem"},
    {"query", "sorgu"},
    {"record", "kayıt"},
    {"channel name", "kanal adı"},
    {"port name", "port adı"},
    {"queue", "kuyruk"},
    {"signal", "sinyal"},
}};

struct Message {
  std::string id;
  std::string text;
};

// Turkish capitals of the lower-case letters a translation may start with.
std::string Capitalised(std::string text) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kTurkish = {
      {{"ç", "Ç"}, {"ğ", "Ğ"}, {"ı", "I"}, {"i", "İ"}, {"ö", "Ö"}, {"ş", "Ş"}, {"ü", "Ü"}}};
  for (const auto& [lower, upper] : kTurkish) {
    if (text.starts_with(lower))
      return std::string(upper) + text.substr(lower.size());
  }
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

std::vector<Message> AllMessages() {
  std::vector<Message> messages;
  for (const Phrase& action : kActions) {
    for (const Phrase& qualifier : kQualifiers) {
      for (const Phrase& object : kObjects) {
        messages.push_back({std::string(action.en) + " " + qualifier.en + object.en,
                            Capitalised(std::string(qualifier.tr) + object.tr) + " " + action.tr});
      }
    }
  }
  std::mt19937 rng(20240611U);
  std::shuffle(messages.begin(), messages.end(), rng);
  return messages;
}

// ---------------------------------------------------------------------------
// Catalogs

std::string PoQuoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  return out + "\"";
}

// A complete header, so that msgfmt --check has nothing to say.
constexpr const char* kPoHeader =
    "\"Project-Id-Version: bench_translate\\n\"\n"
    "\"PO-Revision-Date: 2024-06-11 12:00+0300\\n\"\n"
    "\"Last-Translator: Bench <bench@example.invalid>\\n\"\n"
    "\"Language-Team: Turkish <tr@example.invalid>\\n\"\n"
    "\"Language: tr\\n\"\n"
    "\"MIME-Version: 1.0\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Content-Transfer-Encoding: 8bit\\n\"\n";

// Lays the catalog out where both sides look for it: the layer under
// <dir>/locale/tr_TR, then tr (LANG=tr_TR.UTF-8); glibc under <dir>/locale/tr
// (LANGUAGE=tr).
void MakeCatalog(const std::filesystem::path& dir, const std::vector<Message>& messages) {
  const std::filesystem::path po = dir / "messages.po";
  {
    std::ofstream out(po, std::ios::binary);
    out << "msgid \"\"\nmsgstr \"\"\n" << kPoHeader;
    for (const Message& message : messages)
      out << "\nmsgid " << PoQuoted(message.id) << "\nmsgstr " << PoQuoted(message.text) << "\n";
    if (!out.flush())
      throw std::runtime_error("cannot write " + po.string());
  }
  const std::filesystem::path mo_dir = dir / "locale" / "tr" / "LC_MESSAGES";
  std::filesystem::create_directories(mo_dir);
  vornalite::test::RunMsgfmt(
      {"--check", "-o", (mo_dir / (std::string(kDomain) + ".mo")).string(), po.string()});
}

// One catalog size: its directory and the keys to look up, in order.
struct Workload {
  int messages = 0;
  std::filesystem::path dir;
  std::vector<std::string> keys;  // the distinct keys, hits then misses
  // kLookups views of keys. Each side is called as its callers call it: the
  // layer with the view (callers know their text's length), glibc with the
  // view's data, which is NUL-terminated as it views a whole std::string.
  std::vector<std::string_view> order;
};

Workload MakeWorkload(const std::filesystem::path& root, const std::vector<Message>& all,
                      int messages) {
  Workload work;
  work.messages = messages;
  work.dir = root / ("catalog-" + std::to_string(messages));
  std::filesystem::create_directories(work.dir);
  const auto count = static_cast<std::size_t>(messages);
  const std::vector<Message> catalog(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
  MakeCatalog(work.dir, catalog);

  constexpr std::size_t kMisses = 1'000;
  for (const Message& message : catalog)
    work.keys.push_back(message.id);
  for (std::size_t i = all.size() - kMisses; i < all.size(); ++i)
    work.keys.push_back(all[i].id);

  std::mt19937 rng(static_cast<std::uint32_t>(messages));
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<std::size_t> hit(0, count - 1);
  std::uniform_int_distribution<std::size_t> miss(count, count + kMisses - 1);
  work.order.reserve(kLookups);
  for (std::size_t i = 0; i < kLookups; ++i)
    work.order.push_back(work.keys[percent(rng) < kHitsPerHundred ? hit(rng) : miss(rng)]);
  return work;
}

// ---------------------------------------------------------------------------
// The two sides. Each returns the total length of what it got back, so that
// the work cannot be optimised away and both sides can be checked to agree.

void UseLayer(const Workload& work) {
  i18n::StartTranslation(work.dir);
}

std::size_t LayerPass(const Workload& work) {
  std::size_t bytes = 0;
  for (const std::string_view key : work.order) {
    const std::string text = i18n::TranslateText(key);
    bytes += text.size();
  }
  return bytes;
}

void UseGlibc(const Workload& work) {
  if (::bindtextdomain(kDomain, (work.dir / "locale").c_str()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "bindtextdomain");
}

std::size_t GlibcPass(const Workload& work) {
  std::size_t bytes = 0;
  for (const std::string_view key : work.order) {
    const char* text = ::dgettext(kDomain, key.data());
    bytes += std::char_traits<char>::length(text);
  }
  return bytes;
}

// Why glibc cannot serve as the yardstick here, or nothing when it can.
std::optional<std::string> PrepareGlibc() {
  if (::setenv("LANGUAGE", "tr", 1) != 0)
    return "cannot set LANGUAGE";
  // Any locale but "C" makes glibc honour LANGUAGE; C.UTF-8 is built into
  // glibc from 2.35, the others only when generated on the machine.
  for (const char* locale : {"C.UTF-8", "C.utf8", "tr_TR.UTF-8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_ALL, locale) != nullptr)
      return std::nullopt;
  }
  return "no UTF-8 locale other than C can be set (see locale -a)";
}

// Why glibc does not translate the catalog, or nothing when it does.
std::optional<std::string> ProbeGlibc(const Workload& work) {
  UseGlibc(work);
  const std::string& key = work.keys.front();
  if (::dgettext(kDomain, key.c_str()) == key.c_str())
    return "glibc's dgettext leaves \"" + key + "\" untranslated with LANGUAGE=tr in locale " +
           std::setlocale(LC_MESSAGES, nullptr);
  return std::nullopt;
}

// The layer must give what glibc gives, key for key, or the figures compare
// different work. Only the distinct keys are checked, once.
void CheckAgreement(const Workload& work) {
  UseLayer(work);
  UseGlibc(work);
  std::size_t translated = 0;
  for (const std::string& key : work.keys) {
    const std::string ours = i18n::TranslateText(key);
    const char* theirs = ::dgettext(kDomain, key.c_str());
    if (theirs != key.c_str())
      ++translated;
    if (ours != theirs)
      throw std::runtime_error("glibc gives \"" + std::string(theirs) + "\" for \"" + key +
                               "\", the layer \"" + ours + "\"");
  }
  if (translated != static_cast<std::size_t>(work.messages))
    throw std::runtime_error("glibc translated " + std::to_string(translated) + " of " +
                             std::to_string(work.messages) + " keys");
}

using Clock = std::chrono::steady_clock;

struct Figures {
  int messages = 0;
  double layer_seconds = std::numeric_limits<double>::infinity();
  double glibc_seconds = std::numeric_limits<double>::infinity();
  double Ratio() const { return layer_seconds / glibc_seconds; }
};

template <typename Pass>
double Timed(Pass pass, const Workload& work, std::size_t& bytes) {
  const auto start = Clock::now();
  bytes = pass(work);
  const auto stop = Clock::now();
  return std::chrono::duration<double>(stop - start).count();
}

// Interleaved, so that a slow spell of the machine hits both alike; the
// first pass of each side warms the catalog and glibc's caches.
Figures Measure(const Workload& work, bool with_glibc) {
  Figures figures;
  figures.messages = work.messages;
  UseLayer(work);
  if (with_glibc)
    UseGlibc(work);
  std::size_t layer_bytes = LayerPass(work);
  std::size_t glibc_bytes = with_glibc ? GlibcPass(work) : layer_bytes;
  for (int i = 0; i < kRepeats; ++i) {
    figures.layer_seconds = std::min(figures.layer_seconds, Timed(LayerPass, work, layer_bytes));
    if (with_glibc)
      figures.glibc_seconds = std::min(figures.glibc_seconds, Timed(GlibcPass, work, glibc_bytes));
  }
  if (layer_bytes != glibc_bytes)
    throw std::runtime_error("the layer and glibc returned texts of different total length");
  return figures;
}

// ---------------------------------------------------------------------------
// Benchmarks: one lookup per iteration, cycling through the same key order.

void BM_TranslateText(benchmark::State& state, const Workload& work) {
  UseLayer(work);
  std::size_t next = 0;
  for (auto _ : state) {
    std::string text = i18n::TranslateText(work.order[next]);
    benchmark::DoNotOptimize(text.data());
    next = next + 1 == work.order.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["messages"] = work.messages;
}

void BM_Dgettext(benchmark::State& state, const Workload& work) {
  UseGlibc(work);
  std::size_t next = 0;
  for (auto _ : state) {
    const char* text = ::dgettext(kDomain, work.order[next].data());
    benchmark::DoNotOptimize(text);
    next = next + 1 == work.order.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["messages"] = work.messages;
}

// ---------------------------------------------------------------------------
// glibc keeps every translation it has found in a process-wide cache that its
// later lookups search, and nothing empties it. Each catalog size therefore
// runs in a process of its own, forked from this one, so that the cache holds
// that catalog's messages only. (The benchmark library, too, expects one run
// per process.)

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  int get() const { return fd_; }
  void Close() noexcept {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Checks, measures and benchmarks one catalog size in a child process.
void RunChild(const Workload& work, bool with_glibc, int figures_fd) {
  if (with_glibc)
    CheckAgreement(work);
  const Figures figures = Measure(work, with_glibc);
  const std::string suffix = "/" + std::to_string(work.messages);
  benchmark::RegisterBenchmark(("BM_TranslateText" + suffix).c_str(), BM_TranslateText,
                               std::cref(work));
  if (with_glibc)
    benchmark::RegisterBenchmark(("BM_Dgettext" + suffix).c_str(), BM_Dgettext, std::cref(work));
  benchmark::RunSpecifiedBenchmarks();
  // Fewer bytes than PIPE_BUF go through a pipe in one piece.
  static_assert(std::is_trivially_copyable_v<Figures> && sizeof(Figures) < PIPE_BUF);
  if (::write(figures_fd, &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures))
    throw std::system_error(errno, std::generic_category(), "write");
}

Figures RunSize(const Workload& work, bool with_glibc) {
  std::array<int, 2> fds{};
  if (::pipe(fds.data()) != 0)
    throw std::system_error(errno, std::generic_category(), "pipe");
  Fd from_child(fds[0]);
  Fd to_parent(fds[1]);
  // Whatever is buffered would otherwise be written by both processes.
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0)
    throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) {
    from_child.Close();
    int code = 0;
    try {
      RunChild(work, with_glibc, to_parent.get());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bench_translate (%d messages): %s\n", work.messages, e.what());
      code = 1;
    }
    std::cout.flush();
    std::fflush(nullptr);
    // No destructors or exit handlers: the scratch directory and the rest
    // belong to the parent.
    ::_exit(code);
  }
  to_parent.Close();
  Figures figures;
  ssize_t got = 0;
  do {
    got = ::read(from_child.get(), &figures, sizeof figures);
  } while (got < 0 && errno == EINTR);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "waitpid");
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got != static_cast<ssize_t>(sizeof figures))
    throw std::runtime_error("the run with " + std::to_string(work.messages) + " messages failed");
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  try {
    // The layer reads LANG; tr_TR falls back to the catalog under tr.
    if (::setenv("LANG", "tr_TR.UTF-8", 1) != 0)
      throw std::system_error(errno, std::generic_category(), "setenv LANG");
    std::optional<std::string> glibc_missing = PrepareGlibc();

    const vornalite::test::TempDir dir;
    const std::vector<Message> all = AllMessages();
    std::vector<Workload> workloads;
    workloads.reserve(kCatalogSizes.size());
    for (const int size : kCatalogSizes)
      workloads.push_back(MakeWorkload(dir.path(), all, size));

    if (!glibc_missing)
      glibc_missing = ProbeGlibc(workloads.front());
    const bool with_glibc = !glibc_missing;

    // Smallest catalog first, so that a slow machine shows something soon.
    std::vector<Figures> figures;
    for (const Workload& work : workloads)
      figures.push_back(RunSize(work, with_glibc));
    benchmark::Shutdown();

    std::printf("\n%zu lookups per run (%d%% found), min of %d runs each\n", kLookups,
                kHitsPerHundred, kRepeats);
    for (const Figures& f : figures) {
      if (!with_glibc) {
        std::printf("%d messages: translate %.1f ms (%.1f ns per lookup)\n", f.messages,
                    f.layer_seconds * 1e3, f.layer_seconds * 1e9 / kLookups);
        std::printf("translate/dgettext ratio (%d messages): not measured: %s\n", f.messages,
                    glibc_missing->c_str());
        continue;
      }
      std::printf("%d messages: translate %.1f ms, dgettext %.1f ms (%.1f / %.1f ns per lookup)\n",
                  f.messages, f.layer_seconds * 1e3, f.glibc_seconds * 1e3,
                  f.layer_seconds * 1e9 / kLookups, f.glibc_seconds * 1e9 / kLookups);
      std::printf("translate/dgettext ratio (%d messages): %.2f (target <= %.0f)%s\n", f.messages,
                  f.Ratio(), kRatioTarget, f.Ratio() <= kRatioTarget ? "" : "  MISSED");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_translate: %s\n", e.what());
    return 1;
  }
  return 0;
}
