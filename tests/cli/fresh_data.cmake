# --fresh-data removes the game's own files from the data folder and nothing
# else: a folder that holds anything more is refused whole (exit code 2, a
# message naming what is there, nothing removed).
#   -DESCAPE=<binary> -DWORK=<folder> -DCONTENT=<content root>
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
set(own prefs.txt prefs.txt.tmp prefs.txt.tmp-k2j4h6 prefs.txt.corrupt-20270101T000000Z log.txt analytics.jsonl ads.cfg)
set(prefs "ESCAPE-KV 1\nMission1\t1\nMission5\t1\nEND 2 00000000\n")
file(WRITE "${WORK}/script.txt" "frames 2\nexpect pref Mission5 absent\nexpect pref Mission1 1\n")

function(run dir expect_rc)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
                          ${ESCAPE} --headless --lang en --content ${CONTENT} --data-dir ${dir} --fresh-data
                          --script ${WORK}/script.txt
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
  message("${dir}: exit ${rc}\n${out}")
  if(NOT rc EQUAL expect_rc)
    message(FATAL_ERROR "${dir}: expected exit code ${expect_rc}, got ${rc}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Only the game's files: all of them go, and the run starts on an empty store.
set(dir "${WORK}/own")
foreach(f ${own})
  file(WRITE "${dir}/${f}" "${prefs}")
endforeach()
run("${dir}" 0)
foreach(f prefs.txt.tmp prefs.txt.tmp-k2j4h6 prefs.txt.corrupt-20270101T000000Z ads.cfg)
  if(EXISTS "${dir}/${f}")
    message(FATAL_ERROR "${f} was not removed")
  endif()
endforeach()

# Anything else (a folder of the player's, a file, even a folder under one of
# the game's names) refuses the whole folder.
foreach(extra "Documents/letter.txt" "notes.txt" "log.txt/inside")
  string(MAKE_C_IDENTIFIER "${extra}" case)
  set(dir "${WORK}/${case}")
  file(WRITE "${dir}/prefs.txt" "${prefs}")
  file(WRITE "${dir}/${extra}" "mine")
  run("${dir}" 2)
  if(NOT out MATCHES "--fresh-data: ${dir} holds what is not the game's \\([^)]*\\); nothing was removed")
    message(FATAL_ERROR "${extra}: no clear refusal")
  endif()
  if(NOT EXISTS "${dir}/${extra}" OR NOT EXISTS "${dir}/prefs.txt")
    message(FATAL_ERROR "${extra}: something was removed")
  endif()
endforeach()
