//! C entry points to the memchr crate's substring search (memchr::memmem),
//! for searchsweep's contenders (sweep/contenders/MemchrContenders.h). The
//! contract of each function is in memchr_search.h.

use std::os::raw::c_char;

use memchr::memmem;

/// The bytes at `data`, `length` of them; empty for a length of 0 (whatever
/// the pointer, which a slice may not take null).
///
/// # Safety
/// Unless `length` is 0, `data` points to `length` readable bytes.
unsafe fn bytes<'a>(data: *const u8, length: usize) -> &'a [u8] {
    if length == 0 || data.is_null() {
        &[]
    } else {
        std::slice::from_raw_parts(data, length)
    }
}

fn offset(found: Option<usize>) -> i64 {
    match found {
        Some(at) => at as i64,
        None => -1,
    }
}

/// memmem::find: the one-shot search, which builds its searcher on every call.
#[no_mangle]
pub unsafe extern "C" fn searchbench_memchr_find(
    text: *const u8,
    text_length: usize,
    needle: *const u8,
    needle_length: usize,
) -> i64 {
    offset(memmem::find(bytes(text, text_length), bytes(needle, needle_length)))
}

/// A memmem::Finder built from a copy of the needle, owned by the caller.
#[no_mangle]
pub unsafe extern "C" fn searchbench_memchr_finder_new(needle: *const u8, needle_length: usize) -> *mut memmem::Finder<'static> {
    Box::into_raw(Box::new(memmem::Finder::new(bytes(needle, needle_length)).into_owned()))
}

#[no_mangle]
pub unsafe extern "C" fn searchbench_memchr_finder_find(
    finder: *const memmem::Finder<'static>,
    text: *const u8,
    text_length: usize,
) -> i64 {
    offset((*finder).find(bytes(text, text_length)))
}

#[no_mangle]
pub unsafe extern "C" fn searchbench_memchr_finder_free(finder: *mut memmem::Finder<'static>) {
    if !finder.is_null() {
        drop(Box::from_raw(finder));
    }
}

/// The vector width memmem runs at on this processor: its packed-pair
/// search and its Two-Way prefilter both take AVX2 where the processor has
/// it (asked at run time, as the crate asks) and SSE2 otherwise.
#[no_mangle]
pub extern "C" fn searchbench_memchr_vectors() -> *const c_char {
    if is_x86_feature_detected!("avx2") {
        b"avx2\0".as_ptr() as *const c_char
    } else {
        b"sse2\0".as_ptr() as *const c_char
    }
}
