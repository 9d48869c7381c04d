// PairBlockFinder (PairBlockFinder.h): the needle's copy, probes and Two-Way
// factorisation made once, and the form of its width picked once; Find is a
// call of that form's search of a prepared needle (PreparedNeedle.h), the
// same block loops the one-shot forms run.
#include "search/pair/PairBlockFinder.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "search/pair/PreparedNeedle.h"

namespace pairblock {

using FindForm = const char* (*)(const char*, std::size_t, const Needle&);

// What a finder holds in its own bytes (PairBlockFinder.h's state_): the
// form to call and the prepared needle, all that a search reads before its
// text's first block, in its first 64 bytes; a needle of up to kInline
// bytes itself, from the next 16-byte boundary on (so that a candidate's
// check loads the needle's words as the one-shot forms' do, from an aligned
// start), so that neither the block compares nor a candidate's check read
// memory outside the finder; the factorisation, width and fold. A longer
// needle's copy is the finder's one allocation. needle.bytes (the copy,
// inline or allocated) and needle.plan (&plan) point into the state or its
// allocation, so a move puts the inline ones right (Move).
constexpr std::size_t kInline = 32;

struct FinderState {
  FindForm search;
  Needle needle;  // null bytes and plan for the empty needle
  alignas(16) unsigned char inlineBytes[kInline];
  TwoWayPlan plan;
  PairWidth width;
  bool fold;
};

namespace {

const char* FindEmpty(const char* text, std::size_t, const Needle&) { return text; }

FindForm FormOf(PairWidth width, bool fold) {
  switch (width) {
    case PairWidth::Avx512Vbmi:
      return fold ? FindNeedleCi_avx512vbmi : FindNeedle_avx512vbmi;
    case PairWidth::Avx512:
      return fold ? FindNeedleCi_avx512 : FindNeedle_avx512;
    case PairWidth::Avx2:
      return fold ? FindNeedleCi_avx2 : FindNeedle_avx2;
    case PairWidth::Sse2:
      break;
  }
  return fold ? FindNeedleCi_sse2 : FindNeedle_sse2;
}

// The empty needle's state, which a finder moved from holds too.
constexpr FinderState kEmpty{FindEmpty, {nullptr, 0, {{0, 0, 0}}, 0, nullptr}, {}, {}, PairWidth::Sse2, false};

bool Inline(const FinderState& state) { return state.needle.bytes == state.inlineBytes; }

// Lays a finder's state out in `storage`: the needle copied (inline or to
// an allocation of its own), factored, its probes chosen. Where it throws
// (std::invalid_argument, std::bad_alloc) it has allocated nothing.
void Build(void* storage, const char* needle, std::size_t needleLength, PairWidth width, bool fold) {
  // A form this processor lacks would stop the program at its first
  // instruction, on the first Find: refused here instead.
  if (!PairBlockRuns(width))
    throw std::invalid_argument(std::string("PairBlockFinder: this processor does not run the ") +
                                PairWidthName(width) + " form");
  auto* state = new (storage) FinderState(kEmpty);
  if (needleLength == 0) return;
  unsigned char* bytes = needleLength <= kInline ? state->inlineBytes : new unsigned char[needleLength];
  std::memcpy(bytes, needle, needleLength);
  state->plan = FactorTwoWay(bytes, needleLength, fold);
  state->width = width;
  state->fold = fold;
  state->needle = PrepareNeedle(bytes, needleLength, fold, &state->plan);
  state->search = FormOf(width, fold);
}

void Free(const FinderState& state) {
  if (!Inline(state)) delete[] state.needle.bytes;
}

// Moves the state at `from` to `to` (raw storage) and leaves the empty
// needle's at `from`.
void Move(void* to, FinderState& from) {
  auto* state = new (to) FinderState(from);
  if (from.needle.plan != nullptr) state->needle.plan = &state->plan;
  if (Inline(from)) state->needle.bytes = state->inlineBytes;
  from = kEmpty;
}

}  // namespace
}  // namespace pairblock

static_assert(sizeof(pairblock::FinderState) <= 128 && alignof(pairblock::FinderState) <= 16,
              "PairBlockFinder.h's state_ holds a FinderState");
static_assert(offsetof(pairblock::FinderState, inlineBytes) == 64, "the first 64 bytes hold what a search reads first");
static_assert(std::is_trivially_copyable_v<pairblock::FinderState>, "a state is copied as bytes, then put right");

namespace {

pairblock::FinderState& StateOf(unsigned char* storage) {
  return *std::launder(reinterpret_cast<pairblock::FinderState*>(storage));
}
const pairblock::FinderState& StateOf(const unsigned char* storage) {
  return *std::launder(reinterpret_cast<const pairblock::FinderState*>(storage));
}

}  // namespace

PairBlockFinder::PairBlockFinder(const char* needle, std::size_t needleLength)
    : PairBlockFinder(needle, needleLength, PairBlockWidth(), false) {}

PairBlockFinder::PairBlockFinder(const char* needle, std::size_t needleLength, PairWidth width)
    : PairBlockFinder(needle, needleLength, width, false) {}

PairBlockFinder::PairBlockFinder(const char* needle, std::size_t needleLength, PairWidth width, bool fold) {
  pairblock::Build(state_, needle, needleLength, width, fold);
}

PairBlockFinder::PairBlockFinder(const PairBlockFinder& other) {
  pairblock::Build(state_, other.Needle(), other.NeedleLength(), other.Width(), other.Folds());
}

PairBlockFinder::PairBlockFinder(PairBlockFinder&& other) noexcept { pairblock::Move(state_, StateOf(other.state_)); }

PairBlockFinder& PairBlockFinder::operator=(const PairBlockFinder& other) {
  if (this != &other) *this = PairBlockFinder(other);
  return *this;
}

PairBlockFinder& PairBlockFinder::operator=(PairBlockFinder&& other) noexcept {
  if (this != &other) {
    pairblock::Free(StateOf(state_));
    pairblock::Move(state_, StateOf(other.state_));
  }
  return *this;
}

PairBlockFinder::~PairBlockFinder() { pairblock::Free(StateOf(state_)); }

const char* PairBlockFinder::Find(const char* text, std::size_t textLength) const {
  const pairblock::FinderState& state = StateOf(state_);
  return state.search(text, textLength, state.needle);
}

const char* PairBlockFinder::Needle() const { return reinterpret_cast<const char*>(StateOf(state_).needle.bytes); }

std::size_t PairBlockFinder::NeedleLength() const { return StateOf(state_).needle.length; }

PairWidth PairBlockFinder::Width() const { return StateOf(state_).width; }

bool PairBlockFinder::Folds() const { return StateOf(state_).fold; }

PairBlockFinderCi::PairBlockFinderCi(const char* needle, std::size_t needleLength)
    : PairBlockFinder(needle, needleLength, PairBlockWidth(), true) {}

PairBlockFinderCi::PairBlockFinderCi(const char* needle, std::size_t needleLength, PairWidth width)
    : PairBlockFinder(needle, needleLength, width, true) {}
