# The walls between the folders, three ways:
# 1. the real #include lines of every product folder (includerules.cmake);
# 2. the same reading of a small tree whose breaches are known, so a rule
#    that stopped seeing them would show here;
# 3. for each library, a probe preprocessed with exactly the include roots it
#    is built with: what it can and cannot see by the rooted path.
# Usage: cmake -DCXX=... -DSOURCE_DIR=<source> -DINCLUDE_ROOT=<build>/include
#              -DWORK=<dir> -P check-walls.cmake
include(${CMAKE_CURRENT_LIST_DIR}/includerules.cmake)

set(failures 0)

# 1. The real tree.
zqv_wall_breaches(${SOURCE_DIR} breaches)
if(breaches)
  list(JOIN breaches "\n  " text)
  message("includes across a wall:\n  ${text}")
  math(EXPR failures "${failures} + 1")
else()
  message("includes: walls hold")
endif()

# 2. A tree with known breaches, beside includes that are fine.
set(tree ${WORK}/tree)
file(REMOVE_RECURSE ${tree})
file(WRITE ${tree}/records/udatasiswa.h "")
file(WRITE ${tree}/app/umain.h "")
file(WRITE ${tree}/payments/probe.cpp
  "#include \"payments/probe.h\"\n#include \"kit/messages.h\"\n#include <QString>\n"
  "#include \"records/udatasiswa.h\"\n#include \"../records/udatasiswa.h\"\n")
file(WRITE ${tree}/payments/desk/window.cpp
  "#include \"payments/desk/window.h\"\n#include \"data/money.h\"\n#include \"helper.h\"\n"
  "  #  include \"../../records/udatasiswa.h\"\n#include \"payments/../records/udatasiswa.h\"\n")
file(WRITE ${tree}/data/rows.h "#include \"data/connection.h\"\n#include \"gateway/request.h\"\n")
file(WRITE ${tree}/gateway/request.cpp "#include \"data/settings.h\"\n#include \"kit/messages.h\"\n")
file(WRITE ${tree}/kit/report/page.cpp "#include <kit/report/page.h>\n#include <app/umain.h>\n")
file(WRITE ${tree}/savings/store.cpp "#include \"/abs/records/udatasiswa.h\"\n#include ZQV_HEADER\n")
file(WRITE ${tree}/app/menu.cpp
  "#include \"gateway/token.h\"\n#include \"records/udatasiswa.h\"\n#include \"savings/store.h\"\n")
set(expected
  "payments/desk/window.cpp: #  include \"../../records/udatasiswa.h\" (from a folder's root, never \"..\" or an absolute path)"
  "payments/desk/window.cpp: #include \"payments/../records/udatasiswa.h\" (from a folder's root, never \"..\" or an absolute path)"
  "payments/probe.cpp: #include \"records/udatasiswa.h\" (payments/ may not include records/)"
  "payments/probe.cpp: #include \"../records/udatasiswa.h\" (from a folder's root, never \"..\" or an absolute path)"
  "data/rows.h: #include \"gateway/request.h\" (data/ may not include gateway/)"
  "gateway/request.cpp: #include \"kit/messages.h\" (gateway/ may not include kit/)"
  "kit/report/page.cpp: #include <app/umain.h> (kit/ may not include app/)"
  "savings/store.cpp: #include \"/abs/records/udatasiswa.h\" (from a folder's root, never \"..\" or an absolute path)"
  "savings/store.cpp: #include ZQV_HEADER (an include by macro hides where it reaches)")
zqv_wall_breaches(${tree} found)
set(missed)
foreach(line ${expected})
  list(FIND found "${line}" at)
  if(at EQUAL -1)
    list(APPEND missed "${line}")
  endif()
endforeach()
list(LENGTH found found_count)
list(LENGTH expected expected_count)
if(missed OR NOT found_count EQUAL expected_count)
  list(JOIN missed "\n  " missed_text)
  list(JOIN found "\n  " found_text)
  message("known breaches: missed\n  ${missed_text}\nfound\n  ${found_text}")
  math(EXPR failures "${failures} + 1")
else()
  message("known breaches: all ${expected_count} found, nothing else")
endif()

# 3. The include roots of each library.
set(data_roots zqvdata)
set(gateway_roots zqvdata zqvgateway)
set(kit_roots zqvdata zqvkit)
set(records_roots zqvdata zqvkit zqvrecords)
set(payments_roots zqvdata zqvkit zqvpayments)
set(cashbook_roots zqvdata zqvkit zqvcashbook)
set(savings_roots zqvdata zqvkit zqvsavings)
set(app_roots zqvdata zqvgateway zqvkit zqvrecords zqvpayments zqvcashbook zqvsavings zqvapp)

# layer | headers it must see | headers it must not see
set(data_sees "data/connection.h")
set(data_blind "gateway/request.h;kit/messages.h;app/umain.h;records/udatasiswa.h")
set(gateway_sees "gateway/request.h;data/settings.h")
set(gateway_blind "kit/messages.h;app/umain.h;records/udatasiswa.h")
set(kit_sees "data/connection.h;kit/messages.h;kit/report/report.h")
set(kit_blind "gateway/request.h;app/umain.h;records/udatasiswa.h")
set(records_sees "kit/messages.h;records/udatasiswa.h")
set(records_blind "gateway/request.h;app/umain.h")
set(payments_sees "kit/messages.h")
set(payments_blind "gateway/request.h;records/udatasiswa.h;app/umain.h")
set(cashbook_sees "kit/messages.h")
set(cashbook_blind "gateway/request.h;records/udatasiswa.h;app/umain.h")
set(savings_sees "kit/messages.h")
set(savings_blind "gateway/request.h;records/udatasiswa.h;app/umain.h")
set(app_sees "gateway/request.h;records/udatasiswa.h;app/umain.h;kit/messages.h")
set(app_blind "")

foreach(layer data gateway kit records payments cashbook savings app)
  set(flags)
  foreach(root ${${layer}_roots})
    list(APPEND flags -I${INCLUDE_ROOT}/${root})
  endforeach()
  # The probe sits in a folder of the layer's name, as its sources do.
  set(dir ${WORK}/${layer})
  file(MAKE_DIRECTORY ${dir})
  set(probe "")
  foreach(h ${${layer}_sees})
    string(APPEND probe "#if !__has_include(\"${h}\")\n#error ${layer} cannot see ${h}\n#endif\n")
  endforeach()
  foreach(h ${${layer}_blind})
    string(APPEND probe "#if __has_include(\"${h}\")\n#error ${layer} can see ${h}\n#endif\n")
  endforeach()
  file(WRITE ${dir}/probe.cpp "${probe}")
  execute_process(COMMAND ${CXX} -E ${flags} ${dir}/probe.cpp
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(rc)
    message("${layer}: ${err}")
    math(EXPR failures "${failures} + 1")
  else()
    message("${layer}: include roots hold")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures} check(s) of the walls failed")
endif()
