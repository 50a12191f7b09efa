# Compiler flags shared by every target of the project.
add_library(corvane_flags INTERFACE)
target_compile_options(corvane_flags INTERFACE -Wall -Wextra -Wno-unused-parameter)

if(CORVANE_WINDOWS)
  # Win32 structures are routinely filled as { sizeof(s) } and the rest left zero.
  target_compile_options(corvane_flags INTERFACE -Wno-missing-field-initializers -Wno-cast-function-type)
  # Both builds share the code: a handle or pointer squeezed through a narrower integer (which the
  # 64-bit build would truncate) stops the build. C++ already refuses a narrowing pointer-to-integer
  # cast; an integer of another size cast to a pointer is made an error too.
  target_compile_options(corvane_flags INTERFACE -Werror=int-to-pointer-cast)
  target_compile_definitions(corvane_flags INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                             _WIN32_WINNT=0x0601 WINVER=0x0601)
  # One self-contained executable: no MinGW runtime DLLs beside the program.
  target_link_options(corvane_flags INTERFACE -static -static-libgcc -static-libstdc++)
elseif(CORVANE_TSAN)
  # ThreadSanitizer, for the code that shares pixels with a worker thread (scripts/tsan.sh).
  target_compile_options(corvane_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(corvane_flags INTERFACE -fsanitize=thread)
elseif(CORVANE_SANITIZE)
  target_compile_options(corvane_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(corvane_flags INTERFACE -fsanitize=address,undefined)
endif()
