# shellcheck shell=bash
# Sourced by client_webkit.sh inside its session of the real client: a page
# that draws as pages do (CSS animation, 2D canvas, WebGL, video), on the path
# the client chose for this system (here, without a GPU, the engine's software
# path).
site_go /s/graphics.html
wait_report graphics
