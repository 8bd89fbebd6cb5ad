# Bullet compiled from Debian's source package (scripts/fetch-web-deps.sh
# unpacks it into web-deps/), in single precision through its three unity
# files, as Debian builds libbullet-dev: for wasm, where Debian's libraries do
# not serve, and for a program that links it in (Debian ships no static
# Bullet). Defines `target` and the name the core links, PkgConfig::BULLET.
function(add_bullet_from_source target)
  file(GLOB dir LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/web-deps/bullet-*)
  if(NOT dir)
    message(FATAL_ERROR "web-deps/ lacks the Bullet sources: run scripts/fetch-web-deps.sh bullet")
  endif()
  add_library(${target} STATIC ${dir}/src/btLinearMathAll.cpp ${dir}/src/btBulletCollisionAll.cpp
                               ${dir}/src/btBulletDynamicsAll.cpp)
  target_include_directories(${target} SYSTEM PUBLIC ${dir}/src)
  target_compile_options(${target} PRIVATE -w)
  add_library(PkgConfig::BULLET ALIAS ${target})
endfunction()
