# Debian's hardening for every target: what dpkg-buildflags gives with all its
# features on (hardening=+all: stack protector, _FORTIFY_SOURCE, format
# checks, RELRO and immediate binding; PIE is the compiler's default on
# Debian), taken from dpkg-buildflags itself so that a newer Debian's choice
# (stack-clash and control-flow protection on Debian 13) comes along,
# without its -g, -O2 and path maps, which the build type and the packager
# decide. A packager's own CFLAGS/CXXFLAGS/LDFLAGS still apply on top;
# repeating a flag is harmless.

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
set(hardening_compile "")
set(hardening_link "")
if(DPKG_BUILDFLAGS)
  foreach(variable CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${variable}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    foreach(flag IN LISTS flags)
      if(flag MATCHES "^-Wl,-z,")
        list(APPEND hardening_link ${flag})
      elseif(flag MATCHES "^-D_FORTIFY_SOURCE=|^-fstack-protector|^-fstack-clash-protection|^-fcf-protection|^-mbranch-protection|^-Wformat|^-Werror=format-security")
        list(APPEND hardening_compile ${flag})
      endif()
    endforeach()
  endforeach()
else()
  message(WARNING "dpkg-buildflags not found (package dpkg-dev): building without Debian's hardening flags")
endif()

# _FORTIFY_SOURCE works only with the optimiser (glibc warns without it).
foreach(flag IN LISTS hardening_compile)
  if(flag MATCHES "^-D_FORTIFY_SOURCE=")
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${flag}>")
  else()
    add_compile_options(${flag})
  endif()
endforeach()
add_link_options(${hardening_link})
list(JOIN hardening_compile " " shown_compile)
list(JOIN hardening_link " " shown_link)
message(STATUS "Hardening: ${shown_compile} ${shown_link}")
