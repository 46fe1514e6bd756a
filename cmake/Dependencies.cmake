# Every dependency comes from Debian's packages. The game alone asks for what
# building and running it needs; the tests and the benchmarks find their own
# packages only when they are built.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(box2d REQUIRED)
find_package(SDL2 REQUIRED)
find_package(pugixml REQUIRED)
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
find_path(MP3LAME_INCLUDE_DIR lame/lame.h REQUIRED)

# The host bridge compiles against a JNI header; on the desktop no Java VM is
# attached, so nothing of Java is linked or run. The tests start a real JVM
# and so take the JDK's header and its libjvm; the game alone takes the
# header of Android's own platform (android-libnativehelper-dev).
add_library(ombrel_jni INTERFACE)
if(OMBREL_BUILD_TESTS)
  if(NOT DEFINED ENV{JAVA_HOME} AND EXISTS "/usr/lib/jvm/java-17-openjdk-amd64")
    set(JAVA_HOME "/usr/lib/jvm/java-17-openjdk-amd64")
  endif()
  find_package(JNI REQUIRED COMPONENTS JVM)
  find_package(Java REQUIRED COMPONENTS Development)
  target_link_libraries(ombrel_jni INTERFACE JNI::JNI)
else()
  find_path(OMBREL_JNI_INCLUDE_DIR jni.h PATHS /usr/include/android/nativehelper NO_DEFAULT_PATH)
  if(NOT OMBREL_JNI_INCLUDE_DIR)
    message(FATAL_ERROR "no JNI header: the game needs android-libnativehelper-dev (bash scripts/install-deps.sh)")
  endif()
  target_include_directories(ombrel_jni SYSTEM INTERFACE "${OMBREL_JNI_INCLUDE_DIR}")
endif()

if(OMBREL_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(OMBREL_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  pkg_check_modules(PLIST IMPORTED_TARGET libplist-2.0)
endif()
