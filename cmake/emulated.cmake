# vornitch_emulated_path(TARGET OUT): the path by which something on the build machine starts the
# program TARGET. That is the program itself, except in a build for another Linux CPU run under
# an emulator (qemu-user, cmake/aarch64-linux-gnu.cmake): the build machine cannot start such a
# program, so OUT is then a script in the build tree's emulated/ that runs it under the emulator,
# and that the program sees as its own argv[0], so that what the program starts again through
# argv[0] (GoogleTest's death tests) is run under the emulator too.
function(vornitch_emulated_path target out)
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR OR WIN32)
        set(${out} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
        return()
    endif()
    if(CMAKE_VERSION VERSION_LESS 3.19)
        message(FATAL_ERROR "A build run under an emulator needs CMake 3.19 or later")
    endif()
    list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 emulator)
    if(NOT emulator MATCHES "qemu")
        message(FATAL_ERROR "${emulator}: only qemu-user's programs take the name of the program to show")
    endif()
    string(REPLACE ";" "' '" emulator "'${CMAKE_CROSSCOMPILING_EMULATOR}'")
    set(script ${CMAKE_BINARY_DIR}/emulated/${target})
    file(GENERATE OUTPUT ${script}
         CONTENT "#!/bin/sh\nexec ${emulator} -0 \"$0\" '$<TARGET_FILE:${target}>' \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                          WORLD_EXECUTE)
    set(${out} ${script} PARENT_SCOPE)
endfunction()
