# The hardening that Debian's build flags give a package (dpkg-buildflags with hardening=+all):
# checked buffer functions (_FORTIFY_SOURCE=2), a stack protector for every function that keeps
# an array or takes an address (-fstack-protector-strong), format strings that cannot be
# smuggled in (-Werror=format-security), position-independent programs (PIE) and a program whose
# relocations are read-only once it runs (-z relro -z now). Every target of the build gets them.
#
# _FORTIFY_SOURCE needs the optimiser, so a Debug build goes without it; the sanitizer builds do
# too, as their own checks of those functions replace it.
option(ZENTAVIO_HARDENING "Build with Debian's hardening flags" ON)
if(NOT ZENTAVIO_HARDENING)
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
