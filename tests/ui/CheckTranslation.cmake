# The English translation is complete and current: lupdate, run over the
# sources into a copy of i18n/zelmar_en.ts, finds no text the .ts does not
# hold (the copy comes out unchanged), and every text has a finished English
# wording. Run as cmake -DLUPDATE=... -DTS=... -DSOURCE_DIR=... -DWORK=... -P.
cmake_policy(SET CMP0007 NEW)
file(GLOB sources ${SOURCE_DIR}/ui/*.cpp ${SOURCE_DIR}/ui/*.h ${SOURCE_DIR}/render/*.cpp ${SOURCE_DIR}/render/*.h)
list(APPEND sources ${SOURCE_DIR}/Zelmar_V10_Project.cpp)
file(MAKE_DIRECTORY ${WORK})
configure_file(${TS} ${WORK}/zelmar_en.ts COPYONLY)
execute_process(
  COMMAND ${LUPDATE} -no-obsolete -locations none -source-language ru -target-language en ${sources}
          -ts ${WORK}/zelmar_en.ts
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lupdate failed:\n${output}")
endif()
file(READ ${TS} kept)
file(READ ${WORK}/zelmar_en.ts updated)
if(NOT kept STREQUAL updated)
  message(FATAL_ERROR "i18n/zelmar_en.ts is not current with the sources: texts were added, changed or "
                      "removed (cmake --build build --target update_translations, then translate):\n${output}")
endif()
# Only the openings are matched: a text may hold ";", which lists split at.
string(REGEX MATCHALL "<translation [^>]*type=\"[a-z]+\"" unfinished "${kept}")
string(REGEX MATCHALL "<translation>[ \t\r\n]*</translation>" empty "${kept}")
string(REGEX MATCHALL "<source>" texts "${kept}")
string(REGEX MATCHALL "<translation>[^<;]" finished "${kept}")
list(LENGTH texts textCount)
list(LENGTH finished finishedCount)
if(unfinished OR empty OR NOT textCount EQUAL finishedCount OR textCount EQUAL 0)
  message(FATAL_ERROR "i18n/zelmar_en.ts: ${finishedCount} of ${textCount} texts have a finished English "
                      "wording:\n${unfinished}${empty}")
endif()
message(STATUS "${textCount} texts, each with its English wording")
