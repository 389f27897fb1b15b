#pragma once
// Whether the platform runs threads. A WebAssembly build without pthreads has none (std::thread
// aborts there and the thread system calls do not exist), so the code that starts or steers
// threads compiles out and everything runs on the calling thread.

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define QAV_HAVE_THREADS 0
#else
#define QAV_HAVE_THREADS 1
#endif
