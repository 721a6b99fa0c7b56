# The static libraries that tools/setup/dependencies has built.
set(KZ_DEPENDENCIES "" CACHE PATH "The folder with the dependencies' include/ and lib/")
if(NOT IS_DIRECTORY "${KZ_DEPENDENCIES}/lib")
  message(FATAL_ERROR "KZ_DEPENDENCIES does not name the built dependencies; run ./dev build")
endif()
include_directories(SYSTEM ${KZ_DEPENDENCIES}/include)

# Defines dep::NAME from libARCHIVE.a; further arguments are the libraries that it needs.
function(kz_import name archive)
  add_library(dep::${name} STATIC IMPORTED)
  set_target_properties(dep::${name} PROPERTIES
    IMPORTED_LOCATION ${KZ_DEPENDENCIES}/lib/lib${archive}.a
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

kz_import(amrwb_decoder opencore-amrwb)
kz_import(amrwb_encoder vo-amrwbenc)
kz_import(avutil avutil bcrypt)
kz_import(avcodec avcodec dep::avutil)
kz_import(gtest gtest)
kz_import(gmock gmock dep::gtest)
kz_import(openh264 openh264 ssp)
kz_import(soundtouch SoundTouch)
kz_import(vad webrtc_vad)
kz_import(vpx vpx)
kz_import(yuv yuv)

target_compile_definitions(dep::soundtouch INTERFACE SOUNDTOUCH_INTEGER_SAMPLES)
