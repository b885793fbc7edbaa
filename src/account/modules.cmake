# The login speaks HTTP and reads the desktop's secret store. Those libraries stay out of the
# core: the account code reaches the command line only through the login module (app/).
target_link_libraries(tavrin_account PUBLIC tavrin_http tavrin_platform_secret)
