# Runs one program on copies of analysis files and checks its three outputs against verified
# ones: byte for byte against files kept in the repository (MODE=files), or by their SHA-256
# sums (MODE=sums, for analyses that stay outside the repository).
#   -DPROGRAM=... -DMODE=files|sums -DINPUTS=a.txt;b.txt -DEXPECTED=dir-or-sums-file
#   -DWORK=scratch-dir -DCONDITIONS="6,550;12.5,750"
# With -DUPDATE=ON the expected files or sums are written instead (only for outputs that have
# been verified independently).
cmake_minimum_required(VERSION 3.22)

foreach(var PROGRAM MODE INPUTS EXPECTED WORK CONDITIONS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_outputs.cmake needs -D${var}=...")
  endif()
endforeach()
get_filename_component(program_name "${PROGRAM}" NAME)

foreach(input IN LISTS INPUTS)
  if(NOT EXISTS "${input}")
    # ctest reads these words as a skipped test (SKIP_REGULAR_EXPRESSION).
    message("analyses not found: ${input}; check skipped")
    return()
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(sums "")
set(failures "")
foreach(condition IN LISTS CONDITIONS)
  string(REPLACE "," ";" pt "${condition}")
  list(GET pt 0 pressure)
  list(GET pt 1 temperature)
  foreach(input IN LISTS INPUTS)
    get_filename_component(stem "${input}" NAME_WE)
    file(COPY_FILE "${input}" "${WORK}/${stem}.txt")
    execute_process(
      COMMAND "${PROGRAM}" -P ${pressure} -T ${temperature} "${WORK}/${stem}.txt"
      RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
      string(APPEND failures "${program_name} -P ${pressure} -T ${temperature} ${stem}.txt exited with ${status}\n")
    endif()
    foreach(suffix _o _tab _eqd)
      set(output "${WORK}/${stem}${suffix}.txt")
      set(label "${program_name}_P${pressure}_T${temperature}_${stem}${suffix}.txt")
      if(MODE STREQUAL "files")
        if(UPDATE)
          file(COPY_FILE "${output}" "${EXPECTED}/${label}")
        else()
          execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${output}"
                                  "${EXPECTED}/${label}" RESULT_VARIABLE differ)
          if(NOT differ EQUAL 0)
            string(APPEND failures "${label} differs from the verified output\n")
          endif()
        endif()
      else()
        file(SHA256 "${output}" sum)
        string(APPEND sums "${sum}  ${label}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(MODE STREQUAL "sums")
  if(UPDATE)
    file(WRITE "${EXPECTED}" "${sums}")
  else()
    file(READ "${EXPECTED}" expected_sums)
    string(REPLACE "\n" ";" got_lines "${sums}")
    foreach(line IN LISTS got_lines)
      string(FIND "${expected_sums}" "${line}\n" found)
      if(line AND found EQUAL -1)
        string(REGEX REPLACE "^[0-9a-f]+  " "" label "${line}")
        string(APPEND failures "${label}: SHA-256 differs from the verified output\n")
      endif()
    endforeach()
  endif()
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
