# Starts the game on data folders whose files are not what they seem: FIFOs at
# the log, analytics and ad settings (start-up must not wait for a writer), and
# links at them and at the store's old temp name (nothing is written through a
# link, and a device is never read). The game starts, plays a moment, quits
# with 0 and says what it skipped.
#   -DESCAPE=<binary> -DWORK=<folder> -DCONTENT=<content root>
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/fifos" "${WORK}/links")
file(WRITE "${WORK}/script.txt" "wait-idle\nexpect UIRoot/WindowPanel/Window_Start active true\ntap UIRoot/WindowPanel/Window_Start/Sound\nwait-idle\n")
file(WRITE "${WORK}/victim" "precious")
foreach(f log.txt analytics.jsonl ads.cfg)
  execute_process(COMMAND mkfifo "${WORK}/fifos/${f}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "mkfifo failed")
  endif()
  file(CREATE_LINK "${WORK}/victim" "${WORK}/links/${f}" SYMBOLIC)
endforeach()
file(REMOVE "${WORK}/links/ads.cfg")
file(CREATE_LINK /dev/zero "${WORK}/links/ads.cfg" SYMBOLIC)
file(CREATE_LINK "${WORK}/victim" "${WORK}/links/prefs.txt.tmp" SYMBOLIC)

foreach(kind fifos links)
  set(dir "${WORK}/${kind}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
                          ${ESCAPE} --headless --lang en --content ${CONTENT} --data-dir ${dir} --script ${WORK}/script.txt
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
  message("${kind}:\n${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${kind}: expected exit code 0, got ${rc}")
  endif()
  if(kind STREQUAL "fifos")
    set(appended "it is a FIFO")
    set(read "it is a FIFO")
  else()
    set(appended "it is a symbolic link")
    set(read "it is a device")
  endif()
  foreach(line "log: ${dir}/log.txt is not written \\(${appended}\\)"
               "analytics: ${dir}/analytics.jsonl is not written \\(${appended}\\)"
               "ads: ${dir}/ads.cfg is skipped \\(${read}\\)")
    if(NOT out MATCHES "${line}")
      message(FATAL_ERROR "${kind}: no line matching: ${line}")
    endif()
  endforeach()
  if(IS_SYMLINK "${dir}/prefs.txt" OR NOT EXISTS "${dir}/prefs.txt")
    message(FATAL_ERROR "${kind}: prefs.txt is not a file of its own")
  endif()
endforeach()
file(READ "${WORK}/victim" victim)
if(NOT victim STREQUAL "precious")
  message(FATAL_ERROR "a link was written through: the victim now holds '${victim}'")
endif()
