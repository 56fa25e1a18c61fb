# The plots of a run: the map picture (Qt Gui and Svg, used by the desktop
# program and by the batch tool, which draws offscreen) and the plots window
# (Qt Widgets and Charts). Included by ui/CMakeLists.txt and by
# cli/PlotCommands.cmake (which sets ZELMAR_PLOTS_RENDER_ONLY: the batch tool
# needs no widgets); each target is defined once, by whichever comes first.

if(NOT TARGET zelmar_plot_render)
  find_package(Qt6 6.2 QUIET COMPONENTS Gui Svg GLOBAL)
  if(TARGET Qt6::Gui AND TARGET Qt6::Svg)
    add_library(zelmar_plot_render STATIC
      ${CMAKE_CURRENT_LIST_DIR}/PlotRender.cpp ${CMAKE_CURRENT_LIST_DIR}/PlotRender.h)
    target_include_directories(zelmar_plot_render PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
    target_link_libraries(zelmar_plot_render PUBLIC zelmar_core Qt6::Gui Qt6::Svg)
  endif()
endif()

if(NOT ZELMAR_PLOTS_RENDER_ONLY AND NOT TARGET zelmar_plots_ui AND TARGET zelmar_plot_render)
  find_package(Qt6 6.2 QUIET COMPONENTS Widgets Charts GLOBAL)
  if(TARGET Qt6::Widgets AND TARGET Qt6::Charts)
    add_library(zelmar_plots_ui STATIC
      ${CMAKE_CURRENT_LIST_DIR}/PlotsWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/PlotsWindow.h)
    set_target_properties(zelmar_plots_ui PROPERTIES AUTOMOC ON)
    target_link_libraries(zelmar_plots_ui PUBLIC zelmar_plot_render Qt6::Widgets Qt6::Charts)
    # Seen by everything that links the window (the main window, its tests).
    target_compile_definitions(zelmar_plots_ui PUBLIC ZELMAR_WITH_PLOTS_WINDOW)
  endif()
endif()
