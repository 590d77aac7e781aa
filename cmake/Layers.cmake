# The layers of the program, enforced by the compiler.
#
# Sources include each other by folder ("data/FbConnection.h", "ui/ScreenBase.h"). Each folder's
# library publishes an include root of its own that holds only that folder (a link to it), and
# gives it to whoever links to the library. A file therefore reaches the headers of its own
# folder and of the libraries below it, and nothing else: an include of a layer above fails to
# compile ("No such file or directory"). tests/layers checks that it does.
function(tm_layer target folder)
    set(root ${CMAKE_BINARY_DIR}/include/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
endfunction()
