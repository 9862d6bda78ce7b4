# Writes the gzipped man page of one program from its --help and --version and an include file
# of further sections. Any failure fails the build, and a half-written page never stays behind.
# cmake -DHELP2MAN=... -DGZIP=... -DPROGRAM=... -DNAME=... -DINCLUDE=... -DOUTPUT=page.1.gz
#       -P man_page.cmake
set(roff "${OUTPUT}.roff.tmp")
set(gzipped "${OUTPUT}.tmp")
execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1 "--name=${NAME}" "--include=${INCLUDE}"
          "--output=${roff}" "${PROGRAM}"
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND "${GZIP}" -9 --no-name --stdout "${roff}"
  OUTPUT_FILE "${gzipped}"
  COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE "${roff}")
file(RENAME "${gzipped}" "${OUTPUT}")
