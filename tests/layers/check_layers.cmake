# Fails when a source file includes a folder its layer may not use, or when
# SQL text appears outside the store. Run: cmake -DROOT=<source dir> -P check_layers.cmake
#
# Each rule: a folder, then the folders its files may include (besides Qt and
# the standard library). app/ may include everything and is not listed.
set(_rules
  "common|common"
  "orgs/core|common orgs/core"
  "tables/core|common tables/core"
  "report/core|common report/core tables/core orgs/core"
  "store|common store orgs/core tables/core report/core"
  "widgets|common store widgets"
  "tables|common store widgets tables"
  "report/paper|common report/core tables/core orgs/core report/paper"
  "report/batch|common store report/core report/paper report/batch"
  "report|common store widgets report"
  "orgs|common store widgets orgs report/core")

set(_failures "")
foreach(_rule ${_rules})
  string(REPLACE "|" ";" _parts "${_rule}")
  list(GET _parts 0 _folder)
  list(GET _parts 1 _allowed)
  string(REPLACE " " ";" _allowed "${_allowed}")
  file(GLOB_RECURSE _files "${ROOT}/${_folder}/*.h" "${ROOT}/${_folder}/*.cpp")
  foreach(_file ${_files})
    file(RELATIVE_PATH _rel "${ROOT}" "${_file}")
    # A core (or the paper form) answers to its own rule only, not to its subsystem's.
    if(NOT _folder MATCHES "/(core|paper|batch)$" AND _rel MATCHES "^${_folder}/(core|paper|batch)/")
      continue()
    endif()
    file(STRINGS "${_file}" _includes REGEX "^#include \"")
    foreach(_line ${_includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" _inc "${_line}")
      if(NOT _inc MATCHES "/")
        continue() # a header of the same folder
      endif()
      set(_ok FALSE)
      foreach(_a ${_allowed})
        if(_inc MATCHES "^${_a}/")
          set(_ok TRUE) # a folder allows its subfolders: tables/ covers tables/core/

        endif()
      endforeach()
      if(NOT _ok)
        string(APPEND _failures "${_rel}: includes ${_inc}\n")
      endif()
    endforeach()
    if(NOT _rel MATCHES "^store/")
      file(STRINGS "${_file}" _sql REGEX "\"[ ]*([Ss][Ee][Ll][Ee][Cc][Tt] |[Ii][Nn][Ss][Ee][Rr][Tt] [Ii][Nn][Tt][Oo] |[Dd][Ee][Ll][Ee][Tt][Ee] [Ff][Rr][Oo][Mm] |[Uu][Pp][Dd][Aa][Tt][Ee] [^ ]+ [Ss][Ee][Tt] )")
      foreach(_line ${_sql})
        string(STRIP "${_line}" _line)
        string(APPEND _failures "${_rel}: SQL outside the store: ${_line}\n")
      endforeach()
    endif()
  endforeach()
endforeach()

if(_failures)
  message(FATAL_ERROR "Layer rules broken:\n${_failures}")
endif()
message(STATUS "Layer rules hold")
