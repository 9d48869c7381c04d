// The sweep's record of the run and its cases (CaseRecord.h).
#include "sweep/cases/CaseRecord.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <utility>

#include "console/Printable.h"
#include "sweep/machine/Host.h"
#include "sweep/machine/LibcVariant.h"
#include "sweep/machine/Machine.h"
#include "sweep/machine/Processor.h"

namespace sweep::record {

namespace {

// Keeps one process-wide list of case records and turns it, with the run's facts, into JSON text.
// Open appends a record and indexes its name; Prepared and Ended look it up by that name and fill
// it in, and do nothing for a name that was not opened. RunJson then walks the list in order and
// writes the records whose ended flag is set. The list and the facts are shared by all callers
// without a lock, so calls must not overlap. The JSON is built by concatenation, so names and
// other free text go through JsonString on the way.
struct CaseRecord {
  std::string name;
  CaseId id;
  std::optional<int64_t> answer;
  std::optional<int64_t> bytesRead;
  std::vector<RunCounters> repetitions;
  std::vector<RunCounters> aggregates;
  std::string error;
  std::vector<FigureNoise> noise;
  bool ended = false;  // its runs reached the reporters
};

struct Records {
  std::vector<CaseRecord> cases;  // in the order of registration
  // Holds positions in cases, not pointers, because the vector moves its records as it grows.
  // Records are never removed or reordered, so a position stays right.
  std::unordered_map<std::string, std::size_t> index;
  std::vector<Input> inputs;
};

// Built on the first call, so a case can be registered before main starts.
Records& All() {
  static Records records;
  return records;
}

// The pointer holds only until the next Open, which may reallocate the records.
CaseRecord* Find(const std::string& name) {
  Records& all = All();
  const auto found = all.index.find(name);
  return found == all.index.end() ? nullptr : &all.cases[found->second];
}

// A finite number as JSON (the shortest form that reads back the same
// double); null for one JSON cannot hold.
std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  // The longest result has 24 characters (sign, 17 digits, point, an exponent such as e-308),
  // which fits the buffer with its terminator.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string Counters(const std::map<std::string, double>& counters) {
  std::string out = "{";
  // A length above 1 means that something follows the opening brace, so a comma is due. The map
  // iterates in key order, which keeps the output the same from run to run.
  for (const auto& [key, value] : counters) out += (out.size() > 1 ? ", " : "") + JsonString(key) + ": " + Number(value);
  return out + "}";
}

std::string Optional(const std::optional<int64_t>& value) { return value ? std::to_string(*value) : "null"; }

std::string Strings(const std::vector<std::string>& values) {
  std::string out = "[";
  for (const std::string& value : values) out += (out.size() > 1 ? ", " : "") + JsonString(value);
  return out + "]";
}

// The result holds no raw line break, since JsonString escapes control characters; RunJson relies
// on this to give each case a line of its own.
std::string CaseJson(const CaseRecord& r) {
  const CaseId& id = r.id;
  std::string out = "{\"name\": " + JsonString(r.name) + ", \"contender\": " + JsonString(id.contender) +
                    ", \"kind\": " + JsonString(id.kind) + ", \"rule\": " + JsonString(id.rule) +
                    ", \"text\": " + JsonString(id.text) + ", \"group\": " + JsonString(id.group) +
                    ", \"genre\": " + (id.genre.empty() ? "null" : JsonString(id.genre)) +
                    ", \"size\": " + std::to_string(id.size) + ", \"needle\": " + JsonString(id.needle) +
                    ", \"needle_hex\": " + JsonString(Hex(id.needleBytes)) +
                    ", \"needle_display\": " + JsonString(Printable(id.needleBytes, Utf8::Kept)) +
                    ", \"occurrences\": " + (id.every ? "\"every\"" : "\"first\"") +
                    ", \"answer\": " + Optional(r.answer) + ", \"bytes_read\": " + Optional(r.bytesRead) +
                    ", \"error\": " + (r.error.empty() ? "null" : JsonString(r.error));
  out += ", \"repetitions\": [";
  for (std::size_t i = 0; i < r.repetitions.size(); ++i)
    out += (i ? ", " : "") + Counters(r.repetitions[i].counters);
  out += "], \"aggregates\": {";
  // The aggregate's name becomes the object's key, so names have to differ within one case.
  for (std::size_t i = 0; i < r.aggregates.size(); ++i)
    out += (i ? ", " : "") + JsonString(r.aggregates[i].aggregate) + ": " + Counters(r.aggregates[i].counters);
  out += "}, \"noise\": {";
  for (std::size_t i = 0; i < r.noise.size(); ++i)
    out += (i ? ", " : "") + JsonString(r.noise[i].figure) + ": {\"spread\": " +
           (r.noise[i].spread < 0 ? std::string("null") : Number(r.noise[i].spread)) +
           ", \"noisy\": " + (r.noise[i].noisy ? "true" : "false") + "}";
  return out + "}}";
}

std::string CachesJson(const Caches& caches) {
  std::string out = "[";
  for (const CacheLevel& level : caches.levels)
    out += std::string(out.size() > 1 ? ", " : "") + "{\"level\": " + std::to_string(level.level) +
           ", \"type\": " + JsonString(level.type) + ", \"bytes\": " + std::to_string(level.size) +
           ", \"shared_with\": " + JsonString(level.sharedWith) + ", \"per_core\": " +
           (level.perCore ? "true" : "false") + "}";
  return out + "]";
}

std::string InputJson(const Input& input) {
  // Both lists run parallel to input.paths: entry i of each describes the same path.
  std::vector<std::string> hex, display;
  for (const std::string& path : input.paths) {
    hex.push_back(Hex(path));
    display.push_back(Printable(path, Utf8::Kept));
  }
  std::string out = "{\"text\": " + JsonString(input.text) + ", \"package\": " +
                    (input.package.empty() ? "null" : JsonString(input.package)) + ", \"version\": " +
                    (input.version.empty() ? "null" : JsonString(input.version)) + ", \"genre\": " +
                    (input.genre.empty() ? "null" : JsonString(input.genre)) + ", \"paths\": " +
                    Strings(input.paths) + ", \"paths_hex\": " + Strings(hex) +
                    ", \"paths_display\": " + Strings(display) +
                    ", \"whole_bytes\": " + std::to_string(input.wholeBytes) + ", \"cuts\": [";
  for (std::size_t i = 0; i < input.cuts.size(); ++i)
    out += std::string(i ? ", " : "") + "{\"bytes\": " + std::to_string(input.cuts[i].bytes) +
           ", \"sha256\": " + JsonString(input.cuts[i].sha256) + "}";
  return out + "]}";
}

}  // namespace

RunFacts& Run() {
  static RunFacts facts;
  return facts;
}

void Open(const std::string& name, CaseId id) {
  Records& all = All();
  // The size read here is the position the new record takes below. A name already present ends the
  // call, leaving the first record and its id as they were.
  if (!all.index.emplace(name, all.cases.size()).second) return;
  CaseRecord& r = all.cases.emplace_back();
  r.name = name;
  r.id = std::move(id);
}

void Prepared(const std::string& name, std::optional<int64_t> answer, int64_t bytesRead) {
  if (CaseRecord* r = Find(name)) {
    r->answer = answer;
    r->bytesRead = bytesRead;
  }
}

// May be called more than once for a case. With two repetitions first and then only a "min"
// aggregate, the record ends up with both repetitions, that aggregate and the second call's noise.
void Ended(const std::string& name, const std::vector<RunCounters>& runs, std::vector<FigureNoise> noise) {
  CaseRecord* r = Find(name);
  if (r == nullptr) return;
  std::vector<RunCounters> repetitions, aggregates;
  for (const RunCounters& run : runs) {
    // The first failure stays, also across calls; later ones are dropped.
    if (!run.error.empty() && r->error.empty()) r->error = run.error;
    (run.aggregate.empty() ? repetitions : aggregates).push_back(run);
  }
  // Replaces the list instead of appending, so repetitions handed over twice are not recorded
  // twice.
  if (!repetitions.empty()) r->repetitions = std::move(repetitions);
  if (!aggregates.empty()) r->aggregates = std::move(aggregates);
  // Unlike the lists above, replaced even by an empty vector: the last call decides.
  r->noise = std::move(noise);
  // Set whatever the runs held, so a failed case is written too, with its error.
  r->ended = true;
}

void AddInput(Input input) { All().inputs.push_back(std::move(input)); }

std::string RunJson() {
  const Records& all = All();
  const RunFacts& facts = Run();
  const Machine& machine = TheMachine();
  // The text begins with the member's key and has no enclosing braces or trailing comma; the
  // caller places it inside an object.
  std::string out = "  \"searchsweep\": {\n    \"format\": " + std::to_string(RecordFormat) + ",\n    \"run\": {";
  out += "\"set\": " + JsonString(facts.set) + ", \"quick\": " + (facts.quick ? "true" : "false") +
         ", \"pinned\": " + (facts.pinned ? std::to_string(*facts.pinned) : "null") +
         ", \"address_randomisation\": " + (host::RandomisationOff() ? "false" : "true") +
         ", \"processor\": " + JsonString(ProcessorName()) + ", \"caches\": " + CachesJson(machine.caches) +
         ", \"core_cache_bytes\": " + std::to_string(machine.caches.perCore) +
         ", \"last_level_bytes\": " + std::to_string(machine.caches.lastLevel) + ", \"sizes\": [";
  for (std::size_t i = 0; i < machine.sizes.size(); ++i) out += (i ? ", " : "") + std::to_string(machine.sizes[i]);
  out += "], \"libc\": " + JsonString(LibcVersion()) +
         ", \"strstr_variant\": " + JsonString(StrstrVariant(ReadStrstrFacts())) +
         ", \"strcasestr_variant\": " + JsonString(StrcasestrVariant()) + ", \"contenders\": [";
  for (std::size_t i = 0; i < facts.contenders.size(); ++i)
    out += std::string(i ? ", " : "") + "{\"name\": " + JsonString(facts.contenders[i].name) + ", \"kind\": " +
           JsonString(facts.contenders[i].kind) + ", \"rule\": " + JsonString(facts.contenders[i].rule) + "}";
  out += "], \"dispatch\": {";
  bool first = true;
  for (const auto& [routine, form] : facts.dispatch) {
    out += std::string(first ? "" : ", ") + JsonString(routine) + ": " + JsonString(form);
    first = false;
  }
  out += "}, \"inputs\": [";
  for (std::size_t i = 0; i < all.inputs.size(); ++i) out += (i ? ", " : "") + InputJson(all.inputs[i]);
  out += "]},\n    \"cases\": [";
  // Only the cases that ran: those a filter left out have no record.
  first = true;
  for (const CaseRecord& r : all.cases) {
    if (!r.ended) continue;
    out += std::string(first ? "" : ",") + "\n      " + CaseJson(r);
    first = false;
  }
  return out + "\n    ]\n  }";
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  // No step here: each branch advances i by the bytes it consumed, from 1 to 4.
  for (std::size_t i = 0; i < text.size();) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters.
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
      ++i;
    } else if (b < 0x20 || b == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", b);
      out += escape;
      ++i;
    } else if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
    } else {
      // A whole, shortest UTF-8 sequence as it is; any other byte U+FFFD.
      const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      // Rejects stray continuation bytes, the leads C0 and C1 (always overlong) and those above
      // F4. The length check comes first so that the loop below cannot read past the end.
      bool whole = b >= 0xC2 && b <= 0xF4 && i + length <= text.size();
      for (std::size_t k = 1; whole && k < length; ++k)
        whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
      if (whole && length == 3) {
        const auto second = static_cast<unsigned char>(text[i + 1]);
        // After E0 a second byte below A0 is overlong; after ED one from A0 up encodes a
        // surrogate.
        whole = !(b == 0xE0 && second < 0xA0) && !(b == 0xED && second >= 0xA0);
      }
      if (whole && length == 4) {
        const auto second = static_cast<unsigned char>(text[i + 1]);
        // After F0 a second byte below 90 is overlong; after F4 one from 90 up lies past U+10FFFF.
        whole = !(b == 0xF0 && second < 0x90) && !(b == 0xF4 && second >= 0x90);
      }
      if (whole) {
        out.append(text.substr(i, length));
        i += length;
      } else {
        out += "\xEF\xBF\xBD";
        // Skips one byte only, so what follows is judged afresh: C3 before "(" gives U+FFFD and
        // keeps the "(", while ED A0 80 gives three U+FFFD.
        ++i;
      }
    }
  }
  return out + "\"";
}

std::string Hex(std::string_view bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // Unsigned, so that the shift yields an index from 0 to 15: FF gives "ff", where a negative
    // char would index before the table.
    const auto b = static_cast<unsigned char>(c);
    out += Digits[b >> 4];
    out += Digits[b & 15];
  }
  return out;
}

}  // namespace sweep::record
