"""How an end-to-end script says it cannot run here.

A skip is exit status 77, which CTest shows as skipped. Under CI (CI=true)
a skip would hide that nothing was tested, so there it fails the run instead.
"""
import os

SKIP = 77


def skip(reason):
    """Prints why the script cannot run and returns the status to exit with."""
    if os.environ.get("CI") == "true":
        print("FAIL: " + reason + " (CI=true: an end-to-end test may not be skipped)")
        return 1
    print("SKIP: " + reason)
    return SKIP
