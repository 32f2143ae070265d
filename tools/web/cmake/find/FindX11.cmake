# No X server in a browser.
set(X11_FOUND FALSE)
