# Third-party libraries for the WebAssembly build, compiled from the Debian
# source packages that scripts/fetch-web-deps.sh unpacks into web-deps/:
# Debian's own libraries are built for the host. Emscripten's ports would
# download at build time instead.
enable_language(C)

set(WEB_DEPS ${PROJECT_SOURCE_DIR}/web-deps)
file(GLOB SDL2_DIR LIST_DIRECTORIES true ${WEB_DEPS}/libsdl2-*)
file(GLOB BULLET_DIR LIST_DIRECTORIES true ${WEB_DEPS}/bullet-*)
file(GLOB IMGUI_DIR LIST_DIRECTORIES true ${WEB_DEPS}/imgui-*)
if(NOT SDL2_DIR OR NOT BULLET_DIR OR NOT IMGUI_DIR)
  message(FATAL_ERROR "web-deps/ lacks SDL2, Bullet or Dear ImGui sources: run scripts/fetch-web-deps.sh")
endif()

# The engine's error handling throws; WebAssembly's own exception handling is
# smaller and faster than emulating it in JavaScript. Every object and the link
# must agree on it.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

include(${PROJECT_SOURCE_DIR}/cmake/bullet_source.cmake)
add_bullet_from_source(web_bullet)

# The front end's libraries.
if(NOT CARMECH_DESKTOP)
  return()
endif()

# SDL2 with the configuration it ships for emscripten: only the subsystems and
# drivers a browser has.
set(SDL2_PARTS . atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file
               filesystem/emscripten haptic haptic/dummy hidapi joystick joystick/emscripten libm loadso/dlopen
               locale locale/emscripten misc misc/emscripten power power/emscripten render render/software
               render/opengles2 sensor sensor/dummy stdlib thread thread/generic timer timer/unix video
               video/emscripten video/yuv2rgb)
set(SDL2_SOURCES)
foreach(part ${SDL2_PARTS})
  file(GLOB files ${SDL2_DIR}/src/${part}/*.c)
  list(APPEND SDL2_SOURCES ${files})
endforeach()
add_library(web_sdl2 STATIC ${SDL2_SOURCES})
# Not SYSTEM: emcc's own include/SDL (an SDL 1.3 header set) is a system
# directory, and <SDL.h> must be SDL2's.
target_include_directories(web_sdl2 PUBLIC ${SDL2_DIR}/include)
target_compile_options(web_sdl2 PRIVATE -w)

# The front end includes <imgui/...> and <stb/...> as Debian installs them.
set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${WEB_INCLUDE})
file(CREATE_LINK ${IMGUI_DIR} ${WEB_INCLUDE}/imgui SYMBOLIC)
# stb is header-only C: the host's libstb-dev headers serve for wasm too.
file(CREATE_LINK /usr/include/stb ${WEB_INCLUDE}/stb SYMBOLIC)

# Dear ImGui with its SDL2 backend and the OpenGL3 backend for ES 3 (WebGL 2;
# it would pick WebGL 1 on emscripten otherwise), and stb_image_write.
add_library(web_imgui STATIC ${IMGUI_DIR}/imgui.cpp ${IMGUI_DIR}/imgui_draw.cpp ${IMGUI_DIR}/imgui_tables.cpp
                             ${IMGUI_DIR}/imgui_widgets.cpp ${IMGUI_DIR}/backends/imgui_impl_sdl.cpp
                             ${IMGUI_DIR}/backends/imgui_impl_opengl3.cpp ${CMAKE_CURRENT_LIST_DIR}/stb_write.c)
target_compile_definitions(web_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
# Like Debian's imgui.pc, both <imgui/imgui.h> and "imgui.h" resolve.
target_include_directories(web_imgui SYSTEM PUBLIC ${WEB_INCLUDE} ${IMGUI_DIR})
target_link_libraries(web_imgui PUBLIC web_sdl2)
target_compile_options(web_imgui PRIVATE -w)
