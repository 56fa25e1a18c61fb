# zelmar-cli map and stats, as a library the batch tool links when Qt Gui and
# Svg are there (the map is drawn with Qt on the offscreen platform; the
# calc and point commands need no Qt). Wiring, in cli/CMakeLists.txt:
#
#   include(${CMAKE_CURRENT_SOURCE_DIR}/PlotCommands.cmake)
#   if(TARGET zelmar_plot_commands)
#     target_link_libraries(zelmar-cli PRIVATE zelmar_plot_commands)
#     target_compile_definitions(zelmar-cli PRIVATE ZELMAR_WITH_PLOTS)
#   endif()
#
# and in cli/main.cpp, under #ifdef ZELMAR_WITH_PLOTS, hand argv[2..] to
# RunMapCommand or RunStatsCommand when argv[1] is "map" or "stats", and add
# kPlotHelpText to the help text.

set(ZELMAR_PLOTS_RENDER_ONLY ON)
include(${CMAKE_CURRENT_LIST_DIR}/../ui/Plots.cmake)
unset(ZELMAR_PLOTS_RENDER_ONLY)

if(TARGET zelmar_plot_render AND NOT TARGET zelmar_plot_commands)
  add_library(zelmar_plot_commands STATIC
    ${CMAKE_CURRENT_LIST_DIR}/PlotCommands.cpp ${CMAKE_CURRENT_LIST_DIR}/PlotCommands.h)
  target_link_libraries(zelmar_plot_commands PUBLIC zelmar_plot_render)
endif()
