# Runs the program in a window under Xvfb, saves a screenshot and checks that
# a PNG of the window's size with more than one colour came out, and that the
# frame-time line splits the scene into its passes.
file(REMOVE ${OUT})
execute_process(
  COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${CARMECH} --scene ${SCENE} --screenshot ${OUT}
          --screenshot-frames 20 --settings ${OUT}.settings.json
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 100)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "carmech exited with ${rc}\n${out}\n${err}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "no screenshot was written\n${out}\n${err}")
endif()
file(READ ${OUT} head LIMIT 24 HEX)
# PNG signature, then the IHDR chunk with width 1280 (0x500) and height 720 (0x2d0).
if(NOT head MATCHES "^89504e470d0a1a0a0000000d4948445200000500000002d0")
  message(FATAL_ERROR "not a 1280x720 PNG: ${head}")
endif()
file(SIZE ${OUT} size)
# A frame of one flat colour compresses to a few kilobytes; the demo scene does not.
if(size LESS 20000)
  message(FATAL_ERROR "the screenshot looks empty (${size} bytes)")
endif()
if(NOT out MATCHES "scene [0-9.]+ ms \\([0-9.]+ %\\) \\(shadow [0-9.]+ ms, [0-9.]+ %; opaque [^)]*; to window [0-9.]+ ms")
  message(FATAL_ERROR "the frame-time line gives no pass's share:\n${out}")
endif()
message(STATUS "screenshot ${OUT}: ${size} bytes")
