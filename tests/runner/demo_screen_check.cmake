# Runs the runner with the arguments of ./build.sh run and checks what the demo's game screen
# shows: each capability's "demo:" line, the tap on the button coming back as the button's click,
# the scene dump, and exit code 0.
#   cmake -DRUNNER=<nativehost> -DMODULE=<libgame.so> -P demo_screen_check.cmake
execute_process(COMMAND ${RUNNER} --module ${MODULE} --tap 60:960,540 --scene
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
set(faults "")
if(NOT rc EQUAL 0)
  list(APPEND faults "exit code ${rc}, not 0")
endif()

set(handle "\\[u\\]Go-[0-9]+")
string(REGEX MATCH "demo: button (${handle})" found "${out}")
set(button "${CMAKE_MATCH_1}")
if(button STREQUAL "")
  list(APPEND faults "no button handle in the log")
endif()
string(REPLACE "[" "\\[" button_rx "${button}")
string(REPLACE "]" "\\]" button_rx "${button_rx}")

string(REGEX MATCH "demo: from demo.bundle texture \\[u\\]Tex-[0-9]+, sprite \\[u\\]Spt-([0-9]+)" found "${out}")
set(sprite "${CMAKE_MATCH_1}")
if(sprite STREQUAL "")
  list(APPEND faults "no sprite handle in the log")
endif()

string(REGEX MATCH "demo: model \\[u\\]([^ ]+) made from the bundle's texture" found "${out}")
set(model "${CMAKE_MATCH_1}")
if(model STREQUAL "")
  list(APPEND faults "no model handle in the log")
endif()
string(REPLACE "[" "\\[" model_rx "${model}")
string(REPLACE "]" "\\]" model_rx "${model_rx}")

set(expected
  # The capabilities, each with its one line.
  "demo: root canvas ${handle}\n"
  "demo: text label ${handle}\n"
  "demo: settings: screen 1920x1080, English\n"
  "demo: preference demo.greeting set, saved and read back: hello from the demo\n"
  "demo: from demo.bundle texture \\[u\\]Tex-[0-9]+, sprite \\[u\\]Spt-[0-9]+\n"
  # The image reads back the very sprite fetched from the bundle.
  "demo: image ${handle} shows the bundle's sprite \\[u\\]Spt-${sprite}\n"
  "demo: model \\[u\\][^ ]+ made from the bundle's texture \\[u\\]Tex-[0-9]+\n"
  # The model's node reads back the very model made from the bundle.
  "demo: node ${handle} hosts the model \\[u\\]${model_rx}\n"
  "demo: 3 scene nodes moved at every update, DemoNode2 read back at 4,0.9,0\n"
  # The tap comes back as the button's click, with its message code and context.
  "demo: widget event 1 from ${button_rx} \\(text \\(null\\), value 0, code demo.click, context 1\\)\n"
  # The click counts on the taps label, read back from it.
  "demo: taps 1, the label reads \"taps: 1\"\n"
  "demo: number display: 1 taps make 10 points\n"
  # The scene dump.
  "--- scene Main ---\n"
  "  Main Camera \\[-\\] at 0,0,0: Transform, Camera\n"
  "  DemoCanvas \\[${handle}\\] at 960,540,0: RectTransform, Canvas,"
  "      DemoTitle \\[${handle}\\] at 960,630,0: RectTransform, CanvasRenderer, Text,"
  "      DemoButton \\[${button_rx}\\] at 960,540,0: RectTransform, Button,"
  "      DemoTaps \\[${handle}\\] at 960,450,0: RectTransform, CanvasRenderer, Text,"
  "      DemoStar \\[${handle}\\] at 960,330,0: RectTransform, CanvasRenderer, Image\\(star\\),"
  "  DemoModel \\[${handle}\\] at 0,-3,0: Transform, [^\n]*ModelRenderer"
  # Each node rises by a hundredth per update times its number plus one: 600 updates.
  "  DemoNode0 \\[${handle}\\] at 0,6,0: Transform,"
  "  DemoNode1 \\[${handle}\\] at 2,12,0: Transform,"
  "  DemoNode2 \\[${handle}\\] at 4,18,0: Transform,"
  "nativehost: 600 frames, exit code 0\n")
foreach(pattern IN LISTS expected)
  if(NOT out MATCHES "${pattern}")
    list(APPEND faults "missing: ${pattern}")
  endif()
endforeach()
foreach(pattern IN ITEMS "Interface Inner" "Register Interface Invoke Failed")
  if(out MATCHES "${pattern}")
    list(APPEND faults "found: ${pattern}")
  endif()
endforeach()

if(faults)
  string(REPLACE ";" "\n  " faults "${faults}")
  message(FATAL_ERROR "the demo run shows less than it should:\n  ${faults}\n--- output ---\n${out}${err}")
endif()
