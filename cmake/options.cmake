set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_USE_RESPONSE_FILE_FOR_INCLUDES OFF)

include_directories(${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
add_compile_definitions(UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0601)

add_compile_options(-O2 -Wall -Wextra -Wshadow -Werror)
# Windows interfaces hand out pointers through void** and lay records over byte blocks.
add_compile_options(-fno-strict-aliasing)
# Both targets round alike.
add_compile_options(-msse2 -mfpmath=sse)
# GCC does not align the stack for AVX values on Windows.
add_compile_options(-Wa,-muse-unaligned-vector-move)

# No MinGW runtime DLLs; DEP and ASLR.
add_link_options(-static LINKER:--nxcompat,--dynamicbase)

if(KZ_TARGET STREQUAL "win32")
  # A host built with another compiler calls in with a stack aligned to 4 bytes only.
  add_compile_options(-mstackrealign)
  # The .def files name stdcall functions without their decoration.
  add_link_options(LINKER:--enable-stdcall-fixup)
endif()
