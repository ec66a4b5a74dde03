# The sources that make the client: a change to any of them is a new build.
set(KORVET_CLIENT_FOLDERS app data ui journal reference reports maintenance timesheets migration)

# The client's sources found in the tree `root`.
function(korvet_client_sources out root)
    set(globs)
    foreach(dir ${KORVET_CLIENT_FOLDERS})
        list(APPEND globs ${root}/${dir}/*.cpp ${root}/${dir}/*.h ${root}/${dir}/CMakeLists.txt)
    endforeach()
    file(GLOB found ${globs})
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The same files as git pathspecs relative to the tree's top (a "*" does not cross a "/").
function(korvet_client_pathspecs out)
    set(specs)
    foreach(dir ${KORVET_CLIENT_FOLDERS})
        list(APPEND specs ":(glob)${dir}/*.cpp" ":(glob)${dir}/*.h" ":(glob)${dir}/CMakeLists.txt")
    endforeach()
    set(${out} ${specs} PARENT_SCOPE)
endfunction()
