report "Job Summary" type=PrintJCSummaryQX order="JCH:JobID, JCC:CostCode, JCC:CostType" copies=1 paper=letter orientation=portrait margins=500,500,500,500 font="Arial",8,0 {
  header height=760 {
    field use=CompanyName picture=@s50 at=0,0,5000,240 font="Arial",11,1
    string "Job Summary" at=0,260,3000,200 font="Arial",9,1
    string "Page <#> of <##>" at=5500,260,2000,200 align=right
    string "Code" at=200,520,800,180 font="Arial",8,1
    string "Type" at=1050,520,400,180 font="Arial",8,1
    string "Description" at=1500,520,2300,180 font="Arial",8,1
    string "Current Budget" at=3850,520,1200,180 font="Arial",8,1 align=right
    string "Cost To Date" at=5100,520,1200,180 font="Arial",8,1 align=right
    string "Ledger Amount" at=6350,520,1150,180 font="Arial",8,1 align=right
    line at=0,720,7500,0
  }
  break on=JCH:JobID {
    header height=300 {
      field use=JCH:JobID picture=@s10 at=0,60,1000,200 font="Arial",9,1
      field use=JCH:JobName picture=@s50 at=1050,60,4000,200 font="Arial",9,1
    }
    footer height=320 {
      string "Job ledger total" at=3850,40,2450,180
      total "GLT:Amount" function=sum reset=group picture=@n-15.2 at=6350,40,1150,180 align=right
    }
  }
  break on="JCC:CostCode & JCC:CostType" {
    footer height=200 {
      field use=JCC:CostCode picture=@s10 at=200,0,800,180
      field use=JCC:CostType picture=@s1 at=1050,0,400,180
      field use=JCC:Description picture=@s40 at=1500,0,2300,180
      field use=JCC:CurrentBudget picture=@n-14.2 at=3850,0,1200,180 align=right
      field use=JCC:CostToDate picture=@n-14.2 at=5100,0,1200,180 align=right
      total "GLT:Amount" function=sum reset=group picture=@n-15.2 at=6350,0,1150,180 align=right
    }
  }
  detail height=0 {
  }
  footer report height=300 {
    line at=0,20,7500,0
    string "All jobs" at=3850,60,2450,180 font="Arial",8,1
    total "GLT:Amount" function=sum reset=report picture=@n-15.2 at=6350,60,1150,180 align=right font="Arial",8,1
  }
}
