// tgaudio: makes the episode's texts and sounds into OUT: the text databases
// (tgtext), the voice of every spoken line in both languages (Festival or
// flite, a voice of its own for each speaker, cleaned, encoded by tgsound with
// lip-sync cues), the synthesised music, effects and footsteps, and
// "manifest.txt" with a tgpack statement for each. Work files and per-sound
// keys under OUT/work let a rerun skip every sound whose input did not change.
//   tgaudio --out DIR --texts DIR --roles FILE --tgtext P --tgsound P --festival P --flite P
//           [--jobs N]

#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content/episode_audio/effects.h"
#include "content/episode_audio/music.h"
#include "content/episode_audio/synth.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Bumped when the voice cleaning or the encoding settings change, so that
// every cached sound is made again.
constexpr const char* kRecipe = "tgaudio 2";

std::map<std::string, std::string> g_args;
std::mutex g_logMutex;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "tgaudio: %s\n", message.c_str());
  std::exit(1);
}

std::string Arg(const char* name) {
  auto it = g_args.find(name);
  if (it == g_args.end()) Fail(std::string("missing --") + name);
  return it->second;
}

bool TryReadBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!TryReadBytes(path, bytes)) Fail("cannot read " + path);
  return bytes;
}

std::string ReadText(const std::string& path) {
  std::vector<uint8_t> b = ReadBytes(path);
  return std::string(b.begin(), b.end());
}

bool WriteBytes(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  return bool(out);
}

void WriteOrFail(const std::string& path, const std::string& text) {
  if (!WriteBytes(path, text.data(), text.size())) Fail("cannot write " + path);
}

// Runs a program with an argument vector (no shell); its standard output
// goes to /dev/null, its errors to ours or, for a chatty program, to the
// file `errors` (shown when it fails). False when it did not exit with 0.
bool Run(const std::vector<std::string>& argv, const std::string& errors = "") {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (!errors.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int err = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::fprintf(stderr, "tgaudio: cannot start %s: %s\n", args[0], std::strerror(err));
    return false;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  std::lock_guard<std::mutex> lock(g_logMutex);
  std::string line;
  for (const std::string& a : argv) line += " " + a;
  std::fprintf(stderr, "tgaudio: failed:%s\n", line.c_str());
  if (!errors.empty()) {
    std::vector<uint8_t> said;
    if (TryReadBytes(errors, said)) std::fwrite(said.data(), 1, said.size(), stderr);
  }
  return false;
}

std::string Hex(uint64_t v) {
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
  return buffer;
}

// The cache: a sound is remade unless its key file holds the same key and
// its output exists.
bool UpToDate(const std::string& keyPath, const std::string& key, const std::string& output) {
  std::error_code ec;
  if (!fs::exists(output, ec) || !fs::exists(keyPath, ec)) return false;
  return ReadText(keyPath) == key;
}

// A tgtext table: id to text (escapes kept as written).
std::map<long, std::string> ReadTable(const std::string& path) {
  std::map<long, std::string> table;
  std::istringstream in(ReadText(path));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) Fail(path + ": a line without a tab");
    table[std::strtol(line.c_str(), nullptr, 10)] = line.substr(tab + 1);
  }
  return table;
}

struct TRole {
  long id;
  std::string role, speaker;
};

// "ID<TAB>ROLE<TAB>SPEAKER" per text; a speaker marks a spoken line.
std::vector<TRole> ReadRoles(const std::string& path) {
  std::vector<TRole> roles;
  std::istringstream in(ReadText(path));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) f.push_back(field);
    if (f.size() < 2) Fail(path + ": expected ID<TAB>ROLE<TAB>SPEAKER");
    roles.push_back({std::strtol(f[0].c_str(), nullptr, 10), f[1], f.size() > 2 ? f[2] : ""});
  }
  return roles;
}

// What a synthesiser should read: escapes of the table become blanks.
std::string Speakable(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      char c = text[++i];
      out += c == '\\' ? '\\' : ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

// A synthesiser's voice. Festival's voices read their language's 8-bit
// charset, flite's plain ASCII.
struct TVoice {
  enum TEngine { Festival, Flite } engine;
  std::string name;     // Festival's voice_NAME, or flite's -voice NAME
  std::string charset;  // for iconv
};

// The voices of each language, best understood first. The hero takes the
// first; every other speaker, in the order the roles table first names them,
// the next. Chosen by ear-free measurement: the English recogniser heard 78 %
// of the words of the hero's lines from flite's rms, 72 % from Festival's kal.
const std::map<std::string, std::vector<TVoice>> kVoicePools = {
    {"cze",
     {{TVoice::Festival, "czech_machac", "ISO-8859-2"},
      {TVoice::Festival, "czech_dita", "ISO-8859-2"},
      {TVoice::Festival, "czech_ph", "ISO-8859-2"}}},
    {"eng",
     {{TVoice::Flite, "rms", "ASCII"},
      {TVoice::Festival, "cmu_us_slt_arctic_hts", "ASCII"},
      {TVoice::Festival, "kal_diphone", "ASCII"},
      {TVoice::Flite, "awb", "ASCII"}}},
};
constexpr const char* kHero = "Dorno";

// Typographic marks the 8-bit charsets lack, as the synthesisers read them.
std::string PlainMarks(const std::string& text) {
  static const std::pair<const char*, const char*> kMarks[] = {
      {"\u201e", "\""},  {"\u201c", "\""}, {"\u201d", "\""}, {"\u2018", "'"}, {"\u2019", "'"},
      {"\u2026", "..."}, {"\u2013", "-"},  {"\u2014", "-"},  {"\u00a0", " "}};
  std::string out = text;
  for (auto [from, to] : kMarks)
    for (size_t at; (at = out.find(from)) != std::string::npos;) out.replace(at, strlen(from), to);
  return out;
}

// UTF-8 to the voice's charset; a character it lacks becomes a blank.
std::string ToCharset(const std::string& utf8, const std::string& charset) {
  std::string in = PlainMarks(utf8), out;
  iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
  if (cd == iconv_t(-1)) Fail("iconv cannot convert UTF-8 to " + charset);
  char* src = in.data();
  size_t left = in.size();
  while (left > 0) {
    char buffer[256];
    char* dst = buffer;
    size_t room = sizeof buffer;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, size_t(dst - buffer));
    if (r == size_t(-1) && errno != E2BIG) {
      // Skip the whole UTF-8 sequence it could not convert.
      size_t n = 1;
      while (n < left && (uint8_t(src[n]) & 0xc0) == 0x80) ++n;
      src += n;
      left -= n;
      out += ' ';
    }
  }
  iconv_close(cd);
  return out;
}

// Each speaker's voice in a language.
std::map<std::string, TVoice> CastVoices(const std::vector<TRole>& roles, const std::string& lang) {
  std::vector<std::string> speakers = {kHero};
  for (const TRole& r : roles)
    if (!r.speaker.empty() &&
        std::find(speakers.begin(), speakers.end(), r.speaker) == speakers.end())
      speakers.push_back(r.speaker);
  const std::vector<TVoice>& pool = kVoicePools.at(lang);
  if (speakers.size() > pool.size())
    Fail("more speakers than " + lang + " voices: give the pool another voice");
  std::map<std::string, TVoice> cast;
  for (size_t i = 0; i < speakers.size(); ++i) cast[speakers[i]] = pool[i];
  return cast;
}

// Reads the synthesiser's 16-bit mono WAV.
bool ReadSpeech(const std::string& path, TTrack& track, int& rate) {
  std::vector<uint8_t> b;
  if (!TryReadBytes(path, b) || b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0)
    return false;
  size_t pos = 12;
  int channels = 0, bits = 0;
  rate = 0;
  while (pos + 8 <= b.size()) {
    uint32_t size =
        b[pos + 4] | (b[pos + 5] << 8) | (b[pos + 6] << 16) | (uint32_t(b[pos + 7]) << 24);
    size_t body = pos + 8;
    if (std::memcmp(&b[pos], "fmt ", 4) == 0 && body + 16 <= b.size()) {
      channels = b[body + 2] | (b[body + 3] << 8);
      rate = int(b[body + 4] | (b[body + 5] << 8) | (b[body + 6] << 16));
      bits = b[body + 14] | (b[body + 15] << 8);
    } else if (std::memcmp(&b[pos], "data", 4) == 0) {
      if (channels != 1 || bits != 16) return false;
      size_t end = std::min<size_t>(b.size(), body + size);
      track.s.clear();
      for (size_t i = body; i + 1 < end; i += 2)
        track.s.push_back(float(int16_t(b[i] | (b[i + 1] << 8))) / 32768.0f);
      return true;
    }
    pos = body + size + (size & 1);
  }
  return false;
}

// Speech loudness: the RMS of the 20 ms frames that carry sound (those within
// 30 dB of the loudest), so pauses between words do not count.
float ActiveRms(const TTrack& track, int rate) {
  const size_t n = std::max<size_t>(1, size_t(rate) / 50);
  std::vector<double> frames;
  for (size_t i = 0; i + n <= track.Size(); i += n) {
    double sum = 0;
    for (size_t k = i; k < i + n; ++k) sum += double(track.s[k]) * track.s[k];
    frames.push_back(sum / double(n));
  }
  double loudest = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
  double sum = 0;
  size_t count = 0;
  for (double f : frames)
    if (f >= loudest * 1e-3) sum += f, ++count;
  return count ? float(std::sqrt(sum / double(count))) : 0.0f;
}

// Every voice's speech at this loudness (-16 dBFS), peaks kept below 0.95:
// voices and lines sound equally loud, 10 dB over the scenes' sounds.
constexpr float kSpeechRms = 0.158f;

// Cuts the synthesiser's silence to short even margins and brings the level
// to kSpeechRms, so every line starts promptly and all sound equally loud.
void CleanSpeech(TTrack& track, int rate) {
  float peak = 0;
  for (float v : track.s) peak = std::max(peak, std::fabs(v));
  if (peak <= 0) return;
  size_t first = 0, last = track.Size();
  while (first < last && std::fabs(track.s[first]) < peak * 0.02f) ++first;
  while (last > first && std::fabs(track.s[last - 1]) < peak * 0.02f) --last;
  size_t lead = size_t(rate) / 20, tail = size_t(rate) / 8;
  std::vector<float> out(lead, 0.0f);
  out.insert(out.end(), track.s.begin() + std::ptrdiff_t(first),
             track.s.begin() + std::ptrdiff_t(last));
  out.resize(out.size() + tail, 0.0f);
  track.s = std::move(out);
  const float rms = ActiveRms(track, rate);
  float high = 0;
  for (float v : track.s) high = std::max(high, std::fabs(v));
  if (rms > 0 && high > 0) track.Scale(std::min(kSpeechRms / rms, 0.95f / high));
}

std::vector<uint8_t> MonoWav(const TTrack& track, int rate) {
  std::vector<uint8_t> wav = WavBytes(track);
  for (int i = 0; i < 4; ++i) {  // WavBytes writes the synthesiser's rate
    wav[24 + i] = uint8_t(uint32_t(rate) >> (8 * i));
    wav[28 + i] = uint8_t(uint32_t(rate * 2) >> (8 * i));
  }
  return wav;
}

// The cue count of a finished sound file (its first int32).
int CueCount(const std::string& path) {
  std::vector<uint8_t> b;
  if (!TryReadBytes(path, b) || b.size() < 4) return -1;
  return int(int32_t(b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24)));
}

// Runs the jobs on `threads` workers; false when any failed.
bool RunJobs(const std::vector<std::function<bool()>>& jobs, int threads) {
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < jobs.size();)
        if (!jobs[i]()) ok = false;
    });
  for (std::thread& w : workers) w.join();
  return ok;
}

std::string Quoted(const std::string& s) {
  if (s.find('"') != std::string::npos) Fail("a path with a double quote: " + s);
  return "\"" + s + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (key.rfind("--", 0) != 0) Fail("unexpected " + key);
    g_args[key.substr(2)] = argv[i + 1];
  }
  const fs::path out = fs::absolute(Arg("out"));
  const std::string texts = Arg("texts"), tgtext = Arg("tgtext"), tgsound = Arg("tgsound"),
                    festival = Arg("festival"), flite = Arg("flite");
  int jobs = g_args.count("jobs") ? std::atoi(g_args["jobs"].c_str()) : 2;
  jobs = std::clamp(jobs, 1, 8);
  const fs::path work = out / "work";
  std::error_code ec;
  for (const char* dir : {"Sounds/Dubbing/cze", "Sounds/Dubbing/eng", "Sounds/Music",
                          "Sounds/Efekty", "Sounds/Kroky", "work/cze", "work/eng", "work/sounds"})
    fs::create_directories(out / dir, ec);

  // The tools' bytes take part in every key: a changed encoder remakes all.
  const std::string toolKey =
      std::string(kRecipe) + " tgsound " + Hex(Fingerprint(ReadBytes(tgsound))) + " festival " +
      Hex(Fingerprint(ReadBytes(festival))) + " flite " + Hex(Fingerprint(ReadBytes(flite)));

  std::vector<std::string> manifest = {
      "# The episode's texts and sounds, made by tgaudio. Sounds are stored: the",
      "# engine reads them straight from the archive."};

  // Text databases; every text id of the roles table must be in both.
  const std::vector<TRole> roles = ReadRoles(Arg("roles"));
  const std::vector<std::string> languages = {"cze", "eng"};
  std::map<std::string, std::map<long, std::string>> tables;
  for (const std::string& lang : languages) {
    std::string table = texts + "/texts_" + lang + ".tsv";
    tables[lang] = ReadTable(table);
    for (const TRole& r : roles)
      if (!tables[lang].count(r.id))
        Fail(table + ": no text for id " + std::to_string(r.id) + " (" + r.role + ")");
    std::string db = (out / ("TextDB." + lang)).string();
    if (!Run({tgtext, "build", db, table})) Fail("tgtext failed on " + table);
    manifest.push_back("file " + Quoted("\\Output\\TextDB." + lang) + " 0 packed " + Quoted(db));
  }

  std::vector<std::function<bool()>> work_;
  std::vector<std::string> soundLines;

  // Music, effects and footsteps: synthesised here, encoded by tgsound.
  struct TSound {
    std::string name;
    TTrack track;
  };
  std::vector<TSound> sounds;
  sounds.push_back({"Music\\Mus_Venkov", MusicVenkov()});
  sounds.push_back({"Music\\Mus_Londyn", MusicLondyn()});
  sounds.push_back({"Music\\Mus_Oscari", MusicOscari()});
  for (TSynthSound& s : EpisodeEffects()) sounds.push_back({s.name, std::move(s.track)});
  for (TSynthSound& s : EpisodeFootsteps()) sounds.push_back({s.name, std::move(s.track)});
  for (const TSound& s : sounds) {
    std::string rel = s.name;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    std::string file = (out / "Sounds" / (rel + ".ogg")).string();
    std::string base = (work / "sounds" / fs::path(rel).filename()).string();
    std::vector<uint8_t> wav = WavBytes(s.track);
    std::string key = toolKey + " " + Hex(Fingerprint(wav)) + "\n";
    soundLines.push_back("file " + Quoted("\\Sounds\\" + s.name + ".ogg") + " 0 stored " +
                         Quoted(file));
    if (UpToDate(base + ".key", key, file)) continue;
    work_.push_back([=] {
      std::error_code removed;
      fs::remove(base + ".key", removed);  // a half-made sound is never taken as done
      if (!WriteBytes(base + ".wav", wav.data(), wav.size())) return false;
      if (!Run({tgsound, "encode", base + ".wav", base + ".ogg", "--quality", "0.4"}) ||
          !Run({tgsound, "build", file, base + ".ogg"}))
        return false;
      return WriteBytes(base + ".key", key.data(), key.size());
    });
  }

  // Voices: one file per spoken line and language, named by its text id.
  int voiceCount = 0;
  for (const std::string& lang : languages) {
    const std::map<std::string, TVoice> cast = CastVoices(roles, lang);
    for (const TRole& r : roles) {
      if (r.speaker.empty()) continue;
      const TVoice& voice = cast.at(r.speaker);
      char name[16];
      std::snprintf(name, sizeof name, "%05ld", r.id);
      std::string file =
          (out / "Sounds" / "Dubbing" / lang / (std::string(name) + ".ogg")).string();
      std::string base = (work / lang / name).string();
      std::string text = ToCharset(Speakable(tables[lang][r.id]), voice.charset);
      // The text goes to the synthesiser as a file, never through a shell.
      std::vector<std::string> speak;
      if (voice.engine == TVoice::Festival)
        speak = {festival, "-eval",           "(voice_" + voice.name + ")",
                 "-o",     base + ".raw.wav", base + ".txt"};
      else
        speak = {flite, "-voice", voice.name, "-o", base + ".raw.wav", "-f", base + ".txt"};
      std::string key = toolKey + " " + voice.name + " " + voice.charset + "\n" + text + "\n";
      soundLines.push_back("file " + Quoted("\\Sounds\\Dubbing\\" + lang + "\\" + name + ".ogg") +
                           " 0 stored " + Quoted(file));
      ++voiceCount;
      if (UpToDate(base + ".key", key, file)) continue;
      work_.push_back([=] {
        std::error_code removed;
        fs::remove(base + ".key", removed);
        if (!WriteBytes(base + ".txt", text.data(), text.size()) || !Run(speak, base + ".log"))
          return false;
        TTrack speech;
        int rate = 0;
        if (!ReadSpeech(base + ".raw.wav", speech, rate)) {
          std::fprintf(stderr, "tgaudio: the synthesiser wrote no 16-bit mono speech for %s\n",
                       file.c_str());
          return false;
        }
        CleanSpeech(speech, rate);
        std::vector<uint8_t> wav = MonoWav(speech, rate);
        if (!WriteBytes(base + ".wav", wav.data(), wav.size()) ||
            !Run({tgsound, "encode", base + ".wav", base + ".ogg", "--quality", "0.3"}) ||
            !Run({tgsound, "build", file, base + ".ogg", "--detect-speech"}))
          return false;
        int cues = CueCount(file);
        if (cues < 2 || cues % 2) {
          std::fprintf(stderr, "tgaudio: %s has %d cues, not pairs of speech\n", file.c_str(),
                       cues);
          return false;
        }
        return WriteBytes(base + ".key", key.data(), key.size());
      });
    }
  }

  if (!RunJobs(work_, jobs)) Fail("some sounds could not be made");
  manifest.insert(manifest.end(), soundLines.begin(), soundLines.end());
  std::string text;
  for (const std::string& line : manifest) text += line + "\n";
  WriteOrFail((out / "manifest.txt").string(), text);
  std::printf("tgaudio: 2 text databases, %zu sounds, %d voices (%zu made now) in %s\n",
              sounds.size(), voiceCount, work_.size(), out.string().c_str());
  return 0;
}
