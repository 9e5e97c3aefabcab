# Include roots that expose one layer's headers and nothing else. A target's headers are included by
# their path in the repository ("engine/core/Node.h"), so the target's include root is a folder in
# the build tree holding a link to its own source folder under that path: a target that does not
# link the layer has no path on which its headers could be found.

# Gives target a PUBLIC include root in which relative_path (e.g. engine/core) leads to source_dir.
function(sudoku_include_root target relative_path source_dir)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${target})
  get_filename_component(parent ${root}/${relative_path} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${relative_path})
    file(CREATE_LINK ${source_dir} ${root}/${relative_path} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
