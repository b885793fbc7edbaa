# --launch logs the account in first when no player is given.
target_link_libraries(tavrin-launcher PRIVATE tavrin_account)
