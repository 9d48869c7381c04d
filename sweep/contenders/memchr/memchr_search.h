#pragma once
// The C entry points of this folder's crate (src/lib.rs) to the Rust memchr
// crate's substring search, memchr::memmem. Each reads the text's
// text_length bytes and the needle's needle_length bytes and nothing around
// them (no terminator); a length of 0 is an empty string, whatever the
// pointer. Results are the 0-based offset of the first occurrence, or -1
// for none; an empty needle occurs at 0. The crate bounds the time of every
// search by a multiple of the text's length plus the needle's (Two-Way
// behind its prefilters). Nothing here panics on any input; a panic in the
// crate would abort the program, never unwind into C++.
#include <cstddef>
#include <cstdint>

extern "C" {

// memmem::find: the one-shot search, building its searcher on every call.
int64_t searchbench_memchr_find(const char* text, std::size_t text_length, const char* needle,
                                std::size_t needle_length);

// A memmem::Finder for the needle, holding a copy of it: the caller may free
// the needle at once. Freed by searchbench_memchr_finder_free (null is not
// freed); never null.
struct SearchbenchMemchrFinder;
SearchbenchMemchrFinder* searchbench_memchr_finder_new(const char* needle, std::size_t needle_length);
int64_t searchbench_memchr_finder_find(const SearchbenchMemchrFinder* finder, const char* text,
                                       std::size_t text_length);
void searchbench_memchr_finder_free(SearchbenchMemchrFinder* finder);

// "avx2" or "sse2": the vectors memmem's searches run on with this
// processor, as the crate chooses them at run time.
const char* searchbench_memchr_vectors();
}
