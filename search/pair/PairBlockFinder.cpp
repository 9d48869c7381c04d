// PairBlockFinder (PairBlockFinder.h): the needle's copy, probes and Two-Way
// factorisation made once, and the form of its width picked once; Find is a
// call of that form's search of a prepared needle (PreparedNeedle.h), the
// same block loops the one-shot forms run.
#include "search/pair/PairBlockFinder.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "search/pair/PreparedNeedle.h"

namespace pairblock {

using FindForm = const char* (*)(const char*, std::size_t, const Needle&);

struct FinderState {
  FindForm search;
  PairWidth width;
  bool fold;
  Needle needle;  // needle.bytes is `copy`, needle.plan is &plan
  TwoWayPlan plan;
  std::unique_ptr<unsigned char[]> copy;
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

const FinderState* Build(const char* needle, std::size_t needleLength, PairWidth width, bool fold) {
  // A form this processor lacks would stop the program at its first
  // instruction, on the first Find: refused here instead.
  if (!PairBlockRuns(width))
    throw std::invalid_argument(std::string("PairBlockFinder: this processor does not run the ") +
                                PairWidthName(width) + " form");
  auto state = std::make_unique<FinderState>();
  state->width = width;
  state->fold = fold;
  state->plan = {};
  state->needle = {nullptr, 0, {{0, 0, 0}}, 0, nullptr};
  if (needleLength == 0) {
    state->search = FindEmpty;
    return state.release();
  }
  state->copy = std::make_unique<unsigned char[]>(needleLength);
  std::memcpy(state->copy.get(), needle, needleLength);
  state->plan = FactorTwoWay(state->copy.get(), needleLength, fold);
  state->needle = PrepareNeedle(state->copy.get(), needleLength, fold, &state->plan);
  state->search = FormOf(width, fold);
  return state.release();
}

// What a finder moved from holds: the empty needle's state, a static that
// allocates nothing (so that a move cannot throw) and is never freed.
const FinderState* Empty() {
  static const FinderState empty{FindEmpty, PairWidth::Sse2, false, {nullptr, 0, {{0, 0, 0}}, 0, nullptr}, {}, nullptr};
  return &empty;
}

void Free(const FinderState* state) {
  if (state != Empty()) delete state;
}

}  // namespace
}  // namespace pairblock

PairBlockFinder::PairBlockFinder(const char* needle, std::size_t needleLength)
    : PairBlockFinder(needle, needleLength, PairBlockWidth(), false) {}

PairBlockFinder::PairBlockFinder(const char* needle, std::size_t needleLength, PairWidth width)
    : PairBlockFinder(needle, needleLength, width, false) {}

PairBlockFinder::PairBlockFinder(const char* needle, std::size_t needleLength, PairWidth width, bool fold)
    : state_(pairblock::Build(needle, needleLength, width, fold)) {}

PairBlockFinder::PairBlockFinder(const PairBlockFinder& other)
    : state_(pairblock::Build(other.Needle(), other.NeedleLength(), other.Width(), other.Folds())) {}

PairBlockFinder::PairBlockFinder(PairBlockFinder&& other) noexcept
    : state_(std::exchange(other.state_, pairblock::Empty())) {}

PairBlockFinder& PairBlockFinder::operator=(const PairBlockFinder& other) {
  if (this != &other) {
    const pairblock::FinderState* copy =
        pairblock::Build(other.Needle(), other.NeedleLength(), other.Width(), other.Folds());
    pairblock::Free(state_);
    state_ = copy;
  }
  return *this;
}

PairBlockFinder& PairBlockFinder::operator=(PairBlockFinder&& other) noexcept {
  if (this != &other) {
    pairblock::Free(state_);
    state_ = std::exchange(other.state_, pairblock::Empty());
  }
  return *this;
}

PairBlockFinder::~PairBlockFinder() { pairblock::Free(state_); }

const char* PairBlockFinder::Find(const char* text, std::size_t textLength) const {
  return state_->search(text, textLength, state_->needle);
}

const char* PairBlockFinder::Needle() const { return reinterpret_cast<const char*>(state_->copy.get()); }

std::size_t PairBlockFinder::NeedleLength() const { return state_->needle.length; }

PairWidth PairBlockFinder::Width() const { return state_->width; }

bool PairBlockFinder::Folds() const { return state_->fold; }

PairBlockFinderCi::PairBlockFinderCi(const char* needle, std::size_t needleLength)
    : PairBlockFinder(needle, needleLength, PairBlockWidth(), true) {}

PairBlockFinderCi::PairBlockFinderCi(const char* needle, std::size_t needleLength, PairWidth width)
    : PairBlockFinder(needle, needleLength, width, true) {}
