# Makes the newer demo content in OUT: a copy of SOURCE (the installed
# content) with one line added to the start-up script and the files of
# CHANGES laid over it.
#   cmake -D SOURCE=dir -D CHANGES=dir -D OUT=dir -P make_newer.cmake
foreach(variable SOURCE CHANGES OUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "make_newer.cmake: ${variable} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
file(COPY ${SOURCE}/ DESTINATION ${OUT})
file(APPEND ${OUT}/Content/objlib/run.lua "-- Updated by the demo's waiting update.\n")
file(COPY ${CHANGES}/ DESTINATION ${OUT})
