# Writes the build stamp source of the client: the date and time in the compiler's __DATE__ /
# __TIME__ texts ("Mmm dd yyyy", a day below 10 with a blank, and "hh:mm:ss"), in UTC.
#
#  - Sources as committed: the time of the commit (its committer date). Every clone of a commit,
#    and the package built from it, has the same stamp, whatever the files' modification times
#    or the machine's time zone.
#  - Sources of the client changed and not committed (changed, added, deleted): newer than the
#    commit, the newest modification time of the changed files (of a deleted file's folder), at
#    least one second past the commit.
#  - No git history at the top of the tree (an unpacked archive): the newest source's time.
#
# The file is rewritten only when the stamp changes, so a build that changes nothing keeps it
# and relinks nothing. STAMP, when given, receives the stamp as the login window shows it,
# YYYYMMDD.seconds (the package takes it into its version).
#   cmake -DROOT=<source dir> -DOUT=<file.cpp> [-DSTAMP=<file>] -P buildstamp.cmake
include(${CMAKE_CURRENT_LIST_DIR}/buildstamp_sources.cmake)

# The newest modification time (seconds since 1970) of `files` (absolute, or relative to
# `root`); a file that is gone counts with its folder, which its deletion changed.
function(newest_time out root)
    set(newest 0)
    foreach(f ${ARGN})
        set(path ${f})
        if(NOT IS_ABSOLUTE ${path})
            set(path ${root}/${f})
        endif()
        if(NOT EXISTS ${path})
            get_filename_component(path ${path} DIRECTORY)
        endif()
        if(EXISTS ${path})
            file(TIMESTAMP ${path} t "%s" UTC)
            if(t GREATER newest)
                set(newest ${t})
            endif()
        endif()
    endforeach()
    set(${out} ${newest} PARENT_SCOPE)
endfunction()

# Runs git in the tree; `out` is empty when git fails, the failure goes to `error`.
function(git_in_root out error)
    execute_process(COMMAND ${GIT} -C ${ROOT} -c core.quotePath=false --no-optional-locks ${ARGN}
                    OUTPUT_VARIABLE text ERROR_VARIABLE err RESULT_VARIABLE rc
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
    if(NOT rc EQUAL 0)
        set(text "")
        if(err STREQUAL "")
            set(err "git ${ARGN}: exit ${rc}")
        endif()
    endif()
    set(${out} "${text}" PARENT_SCOPE)
    set(${error} "${err}" PARENT_SCOPE)
endfunction()

# The lines of a text as a list.
macro(lines_of out text)
    if("${text}" STREQUAL "")
        set(${out} "")
    else()
        string(REPLACE "\n" ";" ${out} "${text}")
    endif()
endmacro()

# Two digits.
function(two_digits out n)
    if(n LESS 10)
        set(n "0${n}")
    endif()
    set(${out} ${n} PARENT_SCOPE)
endfunction()

get_filename_component(ROOT ${ROOT} REALPATH)
korvet_client_pathspecs(pathspecs)
set(epoch "")
set(why "")
find_program(GIT git)
if(GIT)
    git_in_root(top why rev-parse --show-toplevel)
    if(NOT top STREQUAL "")
        get_filename_component(top ${top} REALPATH)
        if(NOT top STREQUAL ROOT)
            set(why "the sources are not the top of a git working tree (${top})")
        else()
            git_in_root(commit why log -1 --format=%ct HEAD)
            git_in_root(changed why_changed diff --no-renames --name-only HEAD -- ${pathspecs})
            git_in_root(added why_added ls-files --others --exclude-standard -- ${pathspecs})
            if(commit STREQUAL "" OR NOT why_changed STREQUAL "" OR NOT why_added STREQUAL "")
                string(JOIN " " why ${why} ${why_changed} ${why_added})
            else()
                set(epoch ${commit})
                lines_of(changed_files "${changed}")
                lines_of(added_files "${added}")
                if(changed_files OR added_files)
                    newest_time(changed_time ${ROOT} ${changed_files} ${added_files})
                    if(changed_time GREATER commit)
                        set(epoch ${changed_time})
                    else()
                        math(EXPR epoch "${commit} + 1")
                    endif()
                endif()
            endif()
        endif()
    endif()
else()
    set(why "git is not installed")
endif()
if(epoch STREQUAL "")
    message(STATUS "Build stamp: no commit to take it from (${why}); "
                   "it is the time of the newest source")
    korvet_client_sources(sources ${ROOT})
    newest_time(epoch ${ROOT} ${sources})
endif()

# The date and time of `epoch` in UTC (days to a civil date: H. Hinnant's algorithm).
math(EXPR days "${epoch} / 86400")
math(EXPR seconds "${epoch} % 86400")
math(EXPR z "${days} + 719468")
math(EXPR era "${z} / 146097")
math(EXPR doe "${z} - ${era} * 146097")
math(EXPR yoe "(${doe} - ${doe} / 1460 + ${doe} / 36524 - ${doe} / 146096) / 365")
math(EXPR doy "${doe} - (365 * ${yoe} + ${yoe} / 4 - ${yoe} / 100)")
math(EXPR mp "(5 * ${doy} + 2) / 153")
math(EXPR day "${doy} - (153 * ${mp} + 2) / 5 + 1")
if(mp LESS 10)
    math(EXPR month "${mp} + 3")
else()
    math(EXPR month "${mp} - 9")
endif()
math(EXPR year "${yoe} + ${era} * 400")
if(month LESS_EQUAL 2)
    math(EXPR year "${year} + 1")
endif()
math(EXPR hours "${seconds} / 3600")
math(EXPR minutes "${seconds} % 3600 / 60")
math(EXPR secs "${seconds} % 60")

set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR m0 "${month} - 1")
list(GET months ${m0} month_name)
if(day LESS 10)
    set(day_text " ${day}")
else()
    set(day_text ${day})
endif()
two_digits(hh ${hours})
two_digits(mm ${minutes})
two_digits(ss ${secs})
two_digits(month2 ${month})
two_digits(day2 ${day})

set(text "// Generated by app/buildstamp.cmake: the build stamp.
namespace korvet {
extern const char* const kCompileDate;
extern const char* const kCompileTime;
const char* const kCompileDate = \"${month_name} ${day_text} ${year}\";
const char* const kCompileTime = \"${hh}:${mm}:${ss}\";
}  // namespace korvet
")

# Writes `content` into `file` unless it holds it already.
function(write_if_changed file content)
    set(current "")
    if(EXISTS ${file})
        file(READ ${file} current)
    endif()
    if(NOT current STREQUAL content)
        file(WRITE ${file} "${content}")
    endif()
endfunction()

write_if_changed(${OUT} "${text}")
if(STAMP)
    write_if_changed(${STAMP} "${year}${month2}${day2}.${seconds}\n")
endif()
