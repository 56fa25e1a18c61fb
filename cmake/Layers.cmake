# The layers of the source tree, from the bottom up. A folder may include
# headers of the folders listed for it and of nothing above: the build checks
# every #include "folder/..." line (cmake/CheckLayers.cmake) before compiling,
# so an include that runs upward stops the build.
set(ZELMAR_LAYERS numeric model calc session files plots design export render ui cli python)

set(ZELMAR_BELOW_numeric "")
set(ZELMAR_BELOW_model numeric)
set(ZELMAR_BELOW_calc numeric model)
set(ZELMAR_BELOW_session numeric model calc)
set(ZELMAR_BELOW_files numeric model calc session)
# plots, design and export are peers: none includes another.
set(ZELMAR_BELOW_plots numeric model calc session files)
set(ZELMAR_BELOW_design numeric model calc session files)
set(ZELMAR_BELOW_export numeric model calc session files)
# render draws the plots with Qt.
set(ZELMAR_BELOW_render numeric model calc session files plots)
# ui, cli and python are the top: none includes another.
set(ZELMAR_BELOW_ui numeric model calc session files plots design export render)
set(ZELMAR_BELOW_cli numeric model calc session files plots design export render)
set(ZELMAR_BELOW_python numeric model calc session files plots design export)
