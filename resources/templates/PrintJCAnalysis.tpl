report "Job Cost Analysis" type=PrintJCAnalysis order="JCH:JobID, JCC:CostCode, JCC:CostType" copies=1 paper=letter orientation=portrait margins=500,500,500,500 font="Arial",8,0 {
  header height=760 {
    field use=CompanyName picture=@s50 at=0,0,5000,240 font="Arial",11,1
    string "Job Cost Analysis" at=0,260,3000,200 font="Arial",9,1
    string "Page <#> of <##>" at=5500,260,2000,200 align=right
    string "Code" at=100,520,800,180 font="Arial",8,1
    string "Type" at=950,520,350,180 font="Arial",8,1
    string "Description" at=1300,520,1900,180 font="Arial",8,1
    string "Vendor" at=3250,520,1400,180 font="Arial",8,1
    string "Current Budget" at=4700,520,1350,180 font="Arial",8,1 align=right
    string "Cost To Date" at=6100,520,1400,180 font="Arial",8,1 align=right
    line at=0,720,7500,0
  }
  break on=JCH:JobID {
    header height=300 {
      field use=JCH:JobID picture=@s10 at=0,60,900,200 font="Arial",9,1
      field use=JCH:JobName picture=@s50 at=950,60,3000,200 font="Arial",9,1
      field use=ARC:CustomerName picture=@s40 at=4000,60,3500,200
    }
    footer height=320 {
      line at=4700,20,2800,0
      string "Job totals" at=3250,60,1400,180 font="Arial",8,1
      total "JCC:CurrentBudget" function=sum reset=group picture=@n-15.2 at=4700,60,1350,180 align=right
      total "JCC:CostToDate" function=sum reset=group picture=@n-15.2 at=6100,60,1400,180 align=right
    }
  }
  detail height=200 {
    field use=JCC:CostCode picture=@s10 at=100,0,800,180
    field use=JCC:CostType picture=@s1 at=950,0,350,180
    field use=JCC:Description picture=@s40 at=1300,0,1900,180
    field use=APV:VendorName picture=@s30 at=3250,0,1400,180
    field use=JCC:CurrentBudget picture=@n-15.2 at=4700,0,1350,180 align=right
    field use=JCC:CostToDate picture=@n-15.2 at=6100,0,1400,180 align=right
  }
  footer report height=300 {
    line at=0,20,7500,0
    string "All jobs" at=3250,60,1400,180 font="Arial",8,1
    total "JCC:CurrentBudget" function=sum reset=report picture=@n-15.2 at=4700,60,1350,180 align=right font="Arial",8,1
    total "JCC:CostToDate" function=sum reset=report picture=@n-15.2 at=6100,60,1400,180 align=right font="Arial",8,1
  }
}
