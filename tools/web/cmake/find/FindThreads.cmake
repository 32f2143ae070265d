# The browser build runs on one thread: no pthreads (they would need a
# shared-memory page the server must opt into). std::mutex and friends
# still compile and work.
if(NOT TARGET Threads::Threads)
  add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
endif()
set(Threads_FOUND TRUE)
set(CMAKE_THREAD_LIBS_INIT "")
